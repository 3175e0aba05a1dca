/*
 * Reads, replaces and appends to regular files, refusing a path that is itself a symbolic link,
 * and holds a lock on the data folder. A replacement is written to a temporary file beside the
 * target, synced, renamed over it, and then the folder is synced, so a reader finds either the old
 * contents or the new. Reads report status and error in FileRead; the write functions return false
 * and leave the reason in errno, which describeError turns into text. Temporaries left by a killed
 * run go through removeStaleTemps, and keepAside renames a file that must be preserved.
 */
#include "platform/engine/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace cbx {

namespace {

// Holds the one process-wide hook, created on first use. It stays empty, and is then skipped,
// until setRenameHookForTests fills it.
RenameHook& renameHook() {
    static RenameHook hook;
    return hook;
}

// One write may take only part of the data: if 4 of 10 bytes go out, the pointer moves on by 4 and
// 6 remain. On false, some bytes may already be in the file.
bool writeAll(int fd, const char* data, std::size_t left) {
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Some file systems cannot sync a folder; the rename is then as durable as they make it.
bool syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result = ::fsync(fd);
    // Saved before close, which may overwrite errno.
    int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL && error != EROFS) {
        errno = error;
        return false;
    }
    return true;
}

// lstat looks at the link itself, so a link whose target is gone still counts. A path that cannot
// be examined gives false.
bool isLink(const std::filesystem::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A name no other write (of this process or another) uses: the pid and a running number; an
// existing file of that name (left by a killed game with the same pid) is skipped by O_EXCL.
std::filesystem::path tempName(const std::filesystem::path& file, unsigned attempt) {
    static unsigned long counter = 0;
    std::filesystem::path temp = file;
    // With pid 812 and the counter at 3, the first attempt for prefs.txt is prefs.txt.tmp-812-3. A
    // retry is prefs.txt.tmp-812-4-1. removeStaleTemps relies on the ".tmp-" part.
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
            (attempt ? "-" + std::to_string(attempt) : "");
    return temp;
}

} // namespace

std::string FileRead::why() const {
    switch (status) {
    case ReadStatus::Read:
        return "read";
    case ReadStatus::Missing:
        return "it does not exist";
    case ReadStatus::NotRegular:
        return error == ELOOP ? describeError(ELOOP)
                              : "it is not a regular file (a folder, a FIFO or a device)";
    case ReadStatus::TooLarge:
        // The text was cut to the limit when this status was set, so its size is the limit, not
        // the size of the file.
        return "it is larger than the " + std::to_string(text.size()) + " bytes allowed";
    case ReadStatus::Failed:
        break;
    }
    return describeError(error);
}

FileRead readRegularFile(const std::filesystem::path& file, std::size_t limit) {
    FileRead result;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.error = errno;
        // With O_NOFOLLOW, open fails with ELOOP when the last part of the path is a link.
        result.status = errno == ENOENT  ? ReadStatus::Missing
                        : errno == ELOOP ? ReadStatus::NotRegular
                                         : ReadStatus::Failed;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st starts zeroed and a successful fstat fills in the file type, so a mode of 0 means the
        // call itself failed and errno holds its error.
        const bool failed = st.st_mode == 0;
        result.error = failed ? errno : 0;
        result.status = failed ? ReadStatus::Failed : ReadStatus::NotRegular;
        ::close(fd);
        return result;
    }
    result.status = ReadStatus::Read;
    char buffer[8192];
    for (;;) {
        // One byte past the limit tells a file of exactly `limit` bytes from a longer one.
        const std::size_t room = limit + 1 - result.text.size();
        ssize_t n = ::read(fd, buffer, std::min(room, sizeof buffer));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.error = errno;
            result.status = ReadStatus::Failed;
            break;
        }
        if (n == 0)
            break;
        result.text.append(buffer, static_cast<std::size_t>(n));
        // With a limit of 10, up to 11 bytes are read: reaching 11 proves the file is longer, and
        // the text is cut back to 10. Stopping here also keeps room at 1 or more, so a read of 0
        // can only mean the end of the file.
        if (result.text.size() > limit) {
            result.text.resize(limit);
            result.status = ReadStatus::TooLarge;
            break;
        }
    }
    ::close(fd);
    return result;
}

// False does not always mean the old contents are still there: if only the final folder sync
// fails, the new file is already in place but may not survive a power loss.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents) {
    if (isLink(file)) {
        errno = ELOOP; // replacing a planted link is not what the player asked for either
        return false;
    }
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    std::filesystem::path temp;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temp = tempName(file, attempt);
        // O_EXCL makes open fail with EEXIST on a taken name, and the loop then tries another, up
        // to 16 times. Any other error ends the write at once.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an empty or partial file.
    bool ok = writeAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    int error = errno;
    // Close runs whatever happened before, and its failure counts as a failed write. An earlier
    // error is kept, since it is the cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        if (renameHook())
            renameHook()(file, false);
        if (::rename(temp.c_str(), file.c_str()) != 0) {
            ok = false;
            error = errno;
        } else if (renameHook()) {
            renameHook()(file, true);
        }
    }
    if (!ok) {
        ::unlink(temp.c_str());
        // Restored last, because close and unlink may have changed errno.
        errno = error;
        return false;
    }
    return syncFolder(folder);
}

bool appendToFile(const std::filesystem::path& file, const std::string& text) {
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of hanging the game.
    int fd = ::open(file.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                    0644);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    // Appending is not atomic: a failure midway leaves the part already written at the end of the
    // file.
    bool ok = writeAll(fd, text.data(), text.size());
    int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// Temporaries of every pid are removed, so this must not run while another process is writing the
// same file: its rename would then fail.
void removeStaleTemps(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string prefix = file.filename().string() + ".tmp";
    // opendir, not std::filesystem: its error texts would bring printf into the web build.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        // For prefs.txt, both prefs.txt.tmp and prefs.txt.tmp-812-3 are removed, while
        // prefs.txt.tmpl stays.
        if (rest.empty() || rest[0] == '-')
            ::unlink((folder / name).c_str()); // a link goes itself; what it points to stays
    }
    ::closedir(dir);
}

std::filesystem::path firstFreeAsideName(const std::filesystem::path& file) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = file;
        candidate += ".unreadable-" + std::to_string(n);
        struct stat seen; // lstat, not std::filesystem (see removeStaleTemps)
        // lstat also sees a dangling link as taken, so the number moves on past it.
        if (::lstat(candidate.c_str(), &seen) != 0)
            return candidate;
    }
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file) {
    std::filesystem::path aside = firstFreeAsideName(file);
    if (::rename(file.c_str(), aside.c_str()) != 0)
        return std::nullopt;
    return aside;
}

std::string describeError(int error) {
    if (error == ELOOP)
        return "it is a symbolic link, and the game never reads or writes through one";
    return std::strerror(error);
}

// The limit counts input bytes, not output characters: "ab", a newline and "cd" with a max of 3
// give ab\x0a and then the dots.
std::string quoteForMessage(std::string_view text, std::size_t max) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < max; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    if (text.size() > max)
        out += "...";
    return out;
}

void setRenameHookForTests(RenameHook hook) { renameHook() = std::move(hook); }

std::optional<DataFolderLock> DataFolderLock::acquire(const std::filesystem::path& folder,
                                                      std::string& why) {
    const std::filesystem::path file = folder / "colorbox.lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                    0644);
    if (fd < 0) {
        why = "cannot open its lock file " + file.string() + ": " + describeError(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "its lock file " + file.string() + " is not a regular file; remove it";
        return std::nullopt;
    }
    // LOCK_NB returns at once with EWOULDBLOCK when another holder has the lock. The lock belongs
    // to the open descriptor, so it ends when that is closed, also when the process dies; the file
    // left behind locks nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        why = error == EWOULDBLOCK ? "it is in use by another game"
                                   : "cannot lock " + file.string() + ": " + describeError(error);
        return std::nullopt;
    }
    return DataFolderLock(fd);
}

// Drops the lock held so far before taking over the other one. The source is left at -1, so its
// destructor does not close the descriptor now owned here.
DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace cbx
