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
#include <vector>

#include "platform/engine/FileCalls.h"

namespace cbx {

namespace {

// Holds the one process-wide hook, created on first use. It stays empty, and is then skipped,
// until setRenameHookForTests fills it.
RenameHook& renameHook() {
    static RenameHook hook;
    return hook;
}

// Some file systems cannot sync a folder; the rename is then as durable as they make it.
bool syncFolder(const std::filesystem::path& folder) {
    int fd = files::open(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result = files::fsync(fd, folder.c_str());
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

// The data folder a DataFolderLock holds, as it was when locked: a write into it checks that
// the path still leads there (the folder was not moved away and another put in its place).
struct HeldFolder {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;
    int fd = -1;
};

// Never destroyed: a lock held in a static lives until after the statics of this file go.
std::vector<HeldFolder>& heldFolders() {
    static auto* held = new std::vector<HeldFolder>;
    return *held;
}

// False (errno ESTALE) when `file` lies in a held data folder that its path no longer leads to.
bool inHeldFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().lexically_normal();
    for (const HeldFolder& held : heldFolders()) {
        const auto [end, rest] =
            std::mismatch(held.path.begin(), held.path.end(), folder.begin(), folder.end());
        if (end != held.path.end())
            continue; // not in it
        struct stat st {};
        if (::stat(held.path.c_str(), &st) != 0 || st.st_dev != held.device ||
            st.st_ino != held.inode) {
            errno = ESTALE;
            return false;
        }
    }
    return true;
}

} // namespace

std::string temporaryName(const std::string& name, unsigned attempt) {
    static unsigned long counter = 0;
    return name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
           (attempt ? "-" + std::to_string(attempt) : "");
}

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

namespace {
FileRead readOnce(const std::filesystem::path& file, std::size_t limit) {
    FileRead result;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    int fd = files::open(AT_FDCWD, file.c_str(),
                         O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.error = errno;
        result.status = errno == ENOENT  ? ReadStatus::Missing
                        : errno == ELOOP ? ReadStatus::NotRegular
                                         : ReadStatus::Failed;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool failed = st.st_mode == 0;
        result.error = failed ? errno : 0;
        result.status = failed ? ReadStatus::Failed : ReadStatus::NotRegular;
        ::close(fd);
        return result;
    }
    result.status = ReadStatus::Read;
    // Read in one piece when the size is known: a 16 MB ledger is one call, not two thousand.
    result.text.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), limit) + 1);
    char buffer[65536];
    for (;;) {
        // One byte past the limit tells a file of exactly `limit` bytes from a longer one.
        const std::size_t room = limit + 1 - result.text.size();
        ssize_t n = files::read(fd, buffer, std::min(room, sizeof buffer), file.c_str());
        if (n < 0) {
            result.error = errno;
            result.status = ReadStatus::Failed;
            break;
        }
        if (n == 0)
            break;
        result.text.append(buffer, static_cast<std::size_t>(n));
        if (result.text.size() > limit) {
            result.text.resize(limit);
            result.status = ReadStatus::TooLarge;
            break;
        }
    }
    ::close(fd);
    return result;
}
} // namespace

FileRead readRegularFile(const std::filesystem::path& file, std::size_t limit) {
    // An I/O error is tried once more before a caller is told: it may have passed.
    FileRead result = readOnce(file, limit);
    if (result.status == ReadStatus::Failed)
        result = readOnce(file, limit);
    return result;
}

bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents) {
    if (isLink(file)) {
        errno = ELOOP; // replacing a planted link is not what the player asked for either
        return false;
    }
    if (!inHeldFolder(file))
        return false;
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    std::filesystem::path temp;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temp = file.parent_path() / temporaryName(file.filename().string(), attempt);
        fd = files::open(AT_FDCWD, temp.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = files::writeFlushClose(fd, contents.data(), contents.size(), temp.c_str());
    int error = errno;
    if (ok) {
        if (renameHook())
            renameHook()(file, false);
        if (files::rename(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str()) != 0) {
            ok = false;
            error = errno;
        } else if (renameHook()) {
            renameHook()(file, true);
        }
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The new contents are in place: a folder sync that fails is tried once more, since the
    // caller can only take "false" as "not written".
    return syncFolder(folder) || syncFolder(folder);
}

namespace {
// O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of hanging the game.
int openForAppend(const std::filesystem::path& file, struct stat& st) {
    const int fd = files::open(
        AT_FDCWD, file.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}
} // namespace

bool appendToFile(const std::filesystem::path& file, const std::string& text,
                  std::optional<std::filesystem::path>* setAside) {
    if (!inHeldFolder(file))
        return false;
    struct stat st {};
    int fd = openForAppend(file, st);
    if (fd < 0)
        return false;
    if (st.st_nlink > 1) {
        // Another name shares the file (a hard link from elsewhere): appending would write into
        // a file that is not the game's. The game's name is moved aside and begins anew.
        ::close(fd);
        std::optional<std::filesystem::path> aside = keepAside(file);
        if (!aside)
            return false;
        if (setAside)
            *setAside = std::move(aside);
        fd = openForAppend(file, st);
        if (fd < 0)
            return false;
        if (st.st_nlink > 1) {
            ::close(fd);
            errno = EMLINK;
            return false;
        }
    }
    bool ok = files::writeAll(fd, text.data(), text.size(), file.c_str());
    int error = errno;
    if (files::close(fd, file.c_str()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = error;
    return ok;
}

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
        if (rest.empty() || rest[0] == '-') // a link goes itself; what it points to stays
            files::unlink(AT_FDCWD, (folder / name).c_str());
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
    if (files::rename(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str()) != 0)
        return std::nullopt;
    return aside;
}

std::string describeError(int error) {
    if (error == ELOOP)
        return "it is a symbolic link, and the game never reads or writes through one";
    if (error == ESTALE)
        return "the data folder was moved or replaced while the game ran, and the game writes "
               "only to the folder it locked; restart the game";
    if (error == EMLINK)
        return "it has another name (a hard link) elsewhere, so it is not the game's own";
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
    // The folder itself is locked: deleting or replacing "colorbox.lock" while a game runs
    // does not let a second one in. The lock file is kept (and locked) for a person looking.
    const int folderFd =
        files::open(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (folderFd < 0) {
        why = "cannot open it: " + describeError(errno);
        return std::nullopt;
    }
    struct stat folderStat {};
    if (::fstat(folderFd, &folderStat) != 0) {
        why = "cannot look at it: " + describeError(errno);
        ::close(folderFd);
        return std::nullopt;
    }
    // A file system that cannot lock a folder (some network ones) leaves the lock file's lock.
    if (files::flock(folderFd, LOCK_EX | LOCK_NB, folder.c_str()) != 0 && errno == EWOULDBLOCK) {
        ::close(folderFd);
        why = "it is in use by another game";
        return std::nullopt;
    }
    const std::filesystem::path file = folder / "colorbox.lock";
    int fd = files::open(AT_FDCWD, file.c_str(),
                         O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        why = "cannot open its lock file " + file.string() + ": " + describeError(errno);
        ::close(folderFd);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ::close(folderFd);
        why = "its lock file " + file.string() + " is not a regular file; remove it";
        return std::nullopt;
    }
    // A game that locks only the file (an older one) is kept out too.
    if (files::flock(fd, LOCK_EX | LOCK_NB, file.c_str()) != 0) {
        const int error = errno;
        ::close(fd);
        ::close(folderFd);
        why = error == EWOULDBLOCK ? "it is in use by another game"
                                   : "cannot lock " + file.string() + ": " + describeError(error);
        return std::nullopt;
    }
    heldFolders().push_back(
        {folder.lexically_normal(), folderStat.st_dev, folderStat.st_ino, folderFd});
    return DataFolderLock(fd, folderFd);
}

void DataFolderLock::release() {
    if (folderFd_ >= 0) {
        auto& held = heldFolders();
        held.erase(std::remove_if(held.begin(), held.end(),
                                  [this](const HeldFolder& h) { return h.fd == folderFd_; }),
                   held.end());
        ::close(folderFd_);
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = folderFd_ = -1;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        folderFd_ = other.folderFd_;
        other.fd_ = other.folderFd_ = -1;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() { release(); }

} // namespace cbx
