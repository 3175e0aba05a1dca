/*
 * Opens a folder once and does all further work through its descriptor, so names resolve in that
 * folder even if its path later leads elsewhere. Replacing a file flows from createTemp through
 * write, flush and close to a rename, and ends in sync. The stored path serves only as a label for
 * the sync call. Each object owns its descriptor, and -1 marks one that was moved from.
 */
#include "platform/engine/SafeFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/engine/FileCalls.h"
#include "platform/engine/SafeFile.h"

namespace cbx {

std::optional<SafeFolder> SafeFolder::open(const std::filesystem::path& folder, bool create) {
    // EEXIST passes even when a file or link has the name, because the open below decides whether
    // it is a folder.
    if (create && files::makeFolder(AT_FDCWD, folder.c_str(), 0755) != 0 && errno != EEXIST)
        return std::nullopt;
    // O_NOFOLLOW refuses a link at the last component with ELOOP; O_DIRECTORY anything else
    // that is not a folder with ENOTDIR.
    const int fd = files::open(AT_FDCWD, folder.c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A link to a folder fails O_DIRECTORY first on some kernels: say what it is.
        struct stat st {};
        if (errno == ENOTDIR && ::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            errno = ELOOP;
        return std::nullopt;
    }
    return SafeFolder(folder, fd);
}

SafeFolder::SafeFolder(SafeFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
    // Without this both destructors would close the same descriptor number, which may by then
    // belong to another file.
    other.fd_ = -1;
}

SafeFolder& SafeFolder::operator=(SafeFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

SafeFolder::~SafeFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool SafeFolder::has(const std::string& name) const {
    struct stat st {};
    // A dangling link counts as present, and a failed lookup of any kind reads as absent.
    return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int SafeFolder::createTemp(const std::string& name, std::string& temp) {
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        temp = temporaryName(name, attempt);
        const int fd = files::open(fd_, temp.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name is worth another try; after 16 of them errno is still EEXIST from the
        // last open.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool SafeFolder::sync() {
    // Some file systems cannot sync a folder; the rename is then as durable as they make it.
    if (files::fsync(fd_, path_.c_str()) != 0 && errno != EINVAL && errno != EROFS)
        return false;
    return true;
}

bool SafeFolder::rename(const std::string& from, const std::string& to) {
    if (files::rename(fd_, from.c_str(), fd_, to.c_str()) != 0)
        return false;
    return sync();
}

bool SafeFolder::remove(const std::string& name) { return files::unlink(fd_, name.c_str()) == 0; }

bool SafeFolder::replace(const std::string& name, const std::string& contents) {
    struct stat st {};
    // A missing name fails the lookup and passes, so replace also creates files.
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        errno = ELOOP;
        return false;
    }
    std::string temp;
    const int fd = createTemp(name, temp);
    if (fd < 0)
        return false;
    bool ok = files::writeFlushClose(fd, contents.data(), contents.size(), temp.c_str());
    // Saved because the unlinkat below may overwrite errno before the caller sees it.
    int error = errno;
    if (ok && files::rename(fd_, temp.c_str(), fd_, name.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(fd_, temp.c_str(), 0);
        errno = error;
        return false;
    }
    return sync();
}

void SafeFolder::removeStaleTemps(const std::string& name) {
    const std::string prefix = name + ".tmp";
    const int copy = ::dup(fd_); // closedir closes the descriptor it was given
    if (copy < 0)
        return;
    DIR* dir = ::fdopendir(copy);
    // A failed fdopendir has not taken over the copy, so it is closed here.
    if (!dir) {
        ::close(copy);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string found = entry->d_name;
        if (found.compare(0, prefix.size(), prefix) != 0)
            continue;
        // For "a.rep", "a.rep.tmp-41-3" leaves "-41-3" and is removed, while "a.rep.tmpl" leaves
        // "l" and stays.
        const std::string rest = found.substr(prefix.size());
        if (rest.empty() || rest[0] == '-')
            files::unlink(fd_, found.c_str());
    }
    ::closedir(dir);
}

} // namespace cbx
