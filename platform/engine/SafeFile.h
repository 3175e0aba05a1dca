#pragma once
// Files in the data folder, which anyone may have tampered with: reads take only regular files
// (never a link, a FIFO or a device) up to a size limit; writes never go through a link; a
// replace is atomic and durable; a damaged file is kept aside, never overwritten.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Callback.h"

namespace cbx {

// The browser build has no files (its data lives in local storage): code behind a test of this
// stays out of its download.
#ifdef __EMSCRIPTEN__
inline constexpr bool kHaveFiles = false;
#else
inline constexpr bool kHaveFiles = true;
#endif

enum class ReadStatus {
    Read,       // `text` holds the whole file
    Missing,    // no such file
    NotRegular, // a link, a folder, a FIFO, a device...: not read at all
    TooLarge,   // over the limit: `text` holds only its first `limit` bytes
    Failed,     // open or read failed (`error` is the errno)
};

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string text;
    int error = 0;
    // Why the file was not read whole, for a message: "it is not a regular file", ...
    std::string why() const;
};

// Reads `file` if it is a regular file of at most `limit` bytes. Never blocks on a FIFO and
// never follows a link at the last component. A read the disk fails is tried once more.
FileRead readRegularFile(const std::filesystem::path& file, std::size_t limit);

// Writes `contents` to `file` so that a reader sees the old or the new contents, never a mix,
// even if the process is killed midway: a temporary file under a fresh name (created
// exclusively, never through a link), fsync, rename over `file`, fsync of the folder.
// Refuses (ELOOP) when `file` is a link. Returns false with errno set on failure.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents);

// Appends `text` to the regular file `file` (created when missing), never through a link and
// never to a FIFO or device (ELOOP / EINVAL). A file with another name (a hard link) is not the
// game's: it is moved aside (the new name goes to `setAside`) and a fresh file begun. Returns
// false with errno set on failure.
bool appendToFile(const std::filesystem::path& file, const std::string& text,
                  std::optional<std::filesystem::path>* setAside = nullptr);

// The name of a fresh temporary file for `name`: "<name>.tmp-<pid>-<n>[-<attempt>]".
std::string temporaryName(const std::string& name, unsigned attempt);

// Removes the temporary files a killed write of `file` left behind. Only while this process
// holds the data folder (DataFolderLock), or the temporary file of a running write goes.
void removeStaleTemps(const std::filesystem::path& file);

// The first "<file>.unreadable-N" (N = 1, 2, ...) that does not exist: where a damaged file is
// kept aside without ever replacing one kept aside before.
std::filesystem::path firstFreeAsideName(const std::filesystem::path& file);

// Moves a damaged `file` to firstFreeAsideName(file) without replacing anything there.
// Returns the new name, or nothing with errno set.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file);

// An error number as a message; ELOOP says that the file is a link the game will not follow,
// ESTALE that the locked data folder was moved away, EMLINK that a file has another name.
std::string describeError(int error);

// A piece of a file for a message: at most `max` bytes of it, bytes outside printable ASCII
// written as \xNN, "..." when cut. Always valid UTF-8, always one line.
std::string quoteForMessage(std::string_view text, std::size_t max = 200);

// Test hook: runs just before and just after each rename of writeFileAtomically (`done` false,
// then true), with the file being replaced. Empty by default.
using RenameHook = Callback<void(const std::filesystem::path& file, bool done)>;
void setRenameHookForTests(RenameHook hook);

// An exclusive lock on a data folder (flock on the folder itself and on "colorbox.lock" in it),
// held while the object lives: two games on one folder would mix their writes. While it is
// held, writes into the folder's path fail (ESTALE) once the path leads to another folder.
class DataFolderLock {
  public:
    // Nothing, with `why` filled, when the folder is in use by another game or cannot be
    // locked.
    static std::optional<DataFolderLock> acquire(const std::filesystem::path& folder,
                                                 std::string& why);
    DataFolderLock(DataFolderLock&& other) noexcept : fd_(other.fd_), folderFd_(other.folderFd_) {
        other.fd_ = other.folderFd_ = -1;
    }
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

  private:
    DataFolderLock(int fd, int folderFd) : fd_(fd), folderFd_(folderFd) {}
    void release();
    int fd_ = -1;
    int folderFd_ = -1;
};

} // namespace cbx
