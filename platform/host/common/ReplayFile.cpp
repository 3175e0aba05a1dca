/*
 * Writes a replay piece by piece to a temporary file and gives it its final name only at the end.
 * The calls go open, append as often as needed, then finish. The first failed append is remembered
 * in error_: later appends are refused, and finish then removes the file even when asked to keep
 * it.
 */
#include "platform/host/common/ReplayFile.h"

#include <cerrno>

#include "platform/engine/FileCalls.h"
#include "platform/engine/SafeFile.h"

namespace cbx::host {

ReplayFile::~ReplayFile() {
    if (fd_ >= 0)
        files::close(fd_, temp_.c_str());
}

std::string ReplayFile::open(const std::filesystem::path& dataDir) {
    // Opened once without following a link, then written only relative to it: a `replays`
    // that leads elsewhere gets nothing of the game's.
    const std::filesystem::path path = dataDir / "replays";
    folder_ = SafeFolder::open(path, true);
    if (!folder_)
        return "cannot use " + path.string() + ": " + describeError(errno);
    fd_ = folder_->createTemp("latest.replay", temp_);
    if (fd_ < 0)
        return "cannot make a file in " + path.string() + ": " + describeError(errno);
    return {};
}

bool ReplayFile::append(std::string_view text) {
    if (fd_ < 0 || !error_.empty())
        return false;
    if (files::writeAll(fd_, text.data(), text.size(), temp_.c_str()))
        return true;
    error_ = "cannot write " + (folder_->path() / temp_).string() + ": " + describeError(errno);
    return false;
}

std::string ReplayFile::finish(bool keep) {
    if (fd_ < 0)
        return error_;
    const std::string written = (folder_->path() / temp_).string();
    // Synced before the renames, so that latest.replay does not come to name a file whose bytes a
    // crash could still lose.
    if (keep && error_.empty() && files::fsync(fd_, temp_.c_str()) != 0)
        error_ = "cannot write " + written + ": " + describeError(errno);
    // Closing can report a write error too, so it counts as a failure, but an earlier error is
    // kept. The descriptor is given up either way, and the destructor will not close it again.
    if (files::close(fd_, temp_.c_str()) != 0 && error_.empty())
        error_ = "cannot write " + written + ": " + describeError(errno);
    fd_ = -1;
    if (keep && error_.empty()) {
        // The old replay has to move aside first, since renaming onto its name would replace it.
        // On a first run there is none and this step is skipped.
        if (folder_->has("latest.replay") && !folder_->rename("latest.replay", "previous.replay"))
            error_ = "cannot keep the previous replay: " + describeError(errno);
        else if (!folder_->rename(temp_, "latest.replay"))
            error_ = "cannot write " + (folder_->path() / "latest.replay").string() + ": " +
                     describeError(errno);
    }
    if (!keep || !error_.empty()) {
        folder_->remove(temp_);
        return error_;
    }
    // What killed runs left: their replays were readable until this one was in place.
    folder_->removeStaleTemps("latest.replay");
    return {};
}

} // namespace cbx::host
