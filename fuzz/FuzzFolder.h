#pragma once
// A scratch folder for a fuzz target that writes files: in memory-backed /dev/shm when there is
// one (the target writes it once per input), inside $COLORBOX_FUZZ_DIR when scripts/fuzz gives
// one (the script removes that whatever way the run ends), and removed when the process exits.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzzsupport {

inline std::filesystem::path scratchFolder(const std::string& name) {
    namespace fs = std::filesystem;
    // Every folder made in this process, removed by this object's destructor at exit.
    static struct Made {
        std::vector<fs::path> folders;
        ~Made() {
            std::error_code ec;
            for (const auto& folder : folders)
                fs::remove_all(folder, ec);
        }
    } made;
    fs::path base;
    std::error_code ec;
    if (const char* given = std::getenv("COLORBOX_FUZZ_DIR"); given && *given)
        base = given;
    else if (fs::is_directory("/dev/shm", ec))
        base = "/dev/shm";
    else
        base = fs::temp_directory_path();
    fs::path folder = base / (name + "-" + std::to_string(::getpid()));
    made.folders.push_back(folder);
    return folder;
}

} // namespace fuzzsupport
