#include "platform/host/common/ReplayFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cbx::host {

namespace {
std::string errorText(int error) { return std::strerror(error); }
} // namespace

ReplayFile::~ReplayFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

std::string ReplayFile::open(const std::filesystem::path& dataDir) {
    folder_ = dataDir / "replays";
    if (::mkdir(folder_.c_str(), 0755) != 0 && errno != EEXIST)
        return "cannot make " + folder_.string() + ": " + errorText(errno);
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd_ < 0)
        return "cannot use " + folder_.string() + ": " + errorText(errno);
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temp_ = "latest.replay.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd_ = ::openat(folderFd_, temp_.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        return "cannot make a file in " + folder_.string() + ": " + errorText(errno);
    return {};
}

bool ReplayFile::append(std::string_view text) {
    if (fd_ < 0 || !error_.empty())
        return false;
    while (!text.empty()) {
        const ssize_t written = ::write(fd_, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error_ = "cannot write " + (folder_ / temp_).string() + ": " +
                     errorText(written < 0 ? errno : ENOSPC);
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string ReplayFile::finish(bool keep) {
    if (fd_ < 0)
        return error_;
    if (keep && error_.empty() && ::fsync(fd_) != 0)
        error_ = "cannot write " + (folder_ / temp_).string() + ": " + errorText(errno);
    if (::close(fd_) != 0 && error_.empty())
        error_ = "cannot write " + (folder_ / temp_).string() + ": " + errorText(errno);
    fd_ = -1;
    if (!keep || !error_.empty()) {
        ::unlinkat(folderFd_, temp_.c_str(), 0);
        return error_;
    }
    struct stat st {};
    if (::fstatat(folderFd_, "latest.replay", &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::renameat(folderFd_, "latest.replay", folderFd_, "previous.replay") != 0)
        error_ = "cannot keep the previous replay: " + errorText(errno);
    else if (::renameat(folderFd_, temp_.c_str(), folderFd_, "latest.replay") != 0)
        error_ = "cannot write " + (folder_ / "latest.replay").string() + ": " + errorText(errno);
    if (!error_.empty()) {
        ::unlinkat(folderFd_, temp_.c_str(), 0);
        return error_;
    }
    ::fsync(folderFd_); // some file systems cannot sync a folder: the rename is as durable as they
                        // make it
    return {};
}

} // namespace cbx::host
