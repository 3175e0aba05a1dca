#pragma once
// The file a native run's replay is written to as the run goes: a temporary file in the data
// folder's replays/, appended to, then put in place as latest.replay when the run ends.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/SafeFolder.h"

namespace cbx::host {

class ReplayFile {
  public:
    ReplayFile() = default;
    ReplayFile(const ReplayFile&) = delete;
    ReplayFile& operator=(const ReplayFile&) = delete;
    // Closes the file; one never finished stays under its temporary name, as after a kill.
    ~ReplayFile();

    // Makes replays/ when missing and a fresh temporary file in it. Returns an empty string, or
    // what went wrong.
    std::string open(const std::filesystem::path& dataDir);
    // Appends `text` (written through to the system, so a kill keeps it). False when it could
    // not be written; the first failure is what finish() reports.
    bool append(std::string_view text);
    // With `keep`: synced to the disk and put in place as latest.replay, the one there before
    // renamed previous.replay. Without: the temporary file is removed. Returns an empty string,
    // or what went wrong.
    std::string finish(bool keep);

  private:
    std::optional<SafeFolder> folder_;
    std::string temp_; // its name in the folder
    int fd_ = -1;
    std::string error_;
};

} // namespace cbx::host
