// Helpers the suites share: a scratch folder that cleans up after itself, and a run of the built
// colorbox binary with a script on standard input. Header-only, so this folder is no suite.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, removed with all it holds at scope end.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "colorbox-test") {
        std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("TempDir: cannot create " + pattern +
                                     "; check that the temp folder exists and is writable");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `text` as one single-quoted shell word, whatever it holds.
inline std::string quote(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct RunResult {
    std::string out;
    std::string err;
    int exitCode = -1;
};

// The arguments of a headless run on its own data folder inside `work`, the script read from
// standard input.
inline std::string headlessArgs(const TempDir& work, int seed = 7) {
    return "--headless --data-dir " + quote((work.path() / "data").string()) + " --seed " +
           std::to_string(seed) + " --script -";
}

#ifdef COLORBOX_BINARY
// Runs `colorbox ARGS` with `script` on standard input, `env` (NAME=value words) in front; the
// input and captured output live as files in `work`.
inline RunResult runColorbox(const TempDir& work, const std::string& args,
                             const std::string& script, const std::string& env = "") {
    const fs::path in = work.path() / "script.in";
    const fs::path out = work.path() / "stdout";
    const fs::path err = work.path() / "stderr";
    std::ofstream(in, std::ios::binary) << script;
    const std::string command = env + " " + quote(COLORBOX_BINARY) + " " + args + " < " +
                                quote(in.string()) + " > " + quote(out.string()) + " 2> " +
                                quote(err.string());
    const int status = std::system(command.c_str());
    RunResult run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}
#endif

} // namespace testsupport
