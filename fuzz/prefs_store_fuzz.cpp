// Fuzzes the preference store's start-up on a hostile data folder: the first byte picks what
// stands at prefs.txt (a file with the rest of the input, one far over the size limit, a FIFO,
// a link, a folder). A sound file is read as it is; anything else is kept aside untouched, with
// one short message, and what still reads is carried over and saved so that it reads again.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzFolder.h"
#include "platform/engine/Prefs.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, cbx::MemoryPrefStore::Value>;

fs::path folder() {
    static const fs::path dir = fuzzsupport::scratchFolder("colorbox-prefs-fuzz");
    return dir;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int kind = data[0] % 5;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const fs::path dir = folder();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.txt";
    if (kind == 1) { // the input again and again, past the limit
        const std::string unit = text.empty() ? std::string("i a 1\n") : text;
        text.clear();
        while (text.size() <= cbx::FilePrefStore::kMaxFileBytes)
            text += unit;
    }
    if (kind <= 1) {
        std::ofstream(file, std::ios::binary) << text;
    } else if (kind == 2) {
        check(::mkfifo(file.c_str(), 0600) == 0);
    } else if (kind == 3) {
        std::ofstream(dir / "elsewhere", std::ios::binary) << text;
        fs::create_symlink(dir / "elsewhere", file);
    } else {
        fs::create_directory(file);
    }

    std::vector<std::string> warnings;
    cbx::FilePrefStore store(file, [&](const std::string& w) { warnings.push_back(w); });
    Values parsed;
    if (kind == 0 && cbx::FilePrefStore::parse(text, parsed)) {
        check(warnings.empty() && store.values() == parsed && !store.salvaged());
        return 0;
    }
    check(warnings.size() == 1 && store.salvaged());
    check(warnings[0].size() < 1200 + 3 * file.string().size()); // quotes stay short
    // Kept aside whole, whatever it was.
    const fs::path aside = dir / "prefs.txt.unreadable-1";
    check(fs::exists(fs::symlink_status(aside)));
    if (kind == 0)
        check(readAll(aside) == text);
    if (kind == 3)
        check(fs::is_symlink(aside) && readAll(dir / "elsewhere") == text);
    // What still read: the complete lines of the first kMaxFileBytes bytes, for a regular file.
    Values salvaged;
    if (kind <= 1)
        cbx::FilePrefStore::salvage(text.substr(0, cbx::FilePrefStore::kMaxFileBytes), salvaged);
    check(store.values() == salvaged);
    // Saved at once, as a sound file that reads back the same.
    if (!salvaged.empty()) {
        std::vector<std::string> again;
        cbx::FilePrefStore reread(file, [&](const std::string& w) { again.push_back(w); });
        check(again.empty() && reread.values() == salvaged);
    }
    return 0;
}
