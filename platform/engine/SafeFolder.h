#pragma once
// A folder inside the data folder (the replays), opened once without following a link and then
// written only relative to its descriptor: a `replays` that is a link to somewhere else, or a
// folder swapped under the game, never has the game's files written into it.
#include <filesystem>
#include <optional>
#include <string>

namespace cbx {

class SafeFolder {
  public:
    // Opens `folder` (made first when missing and `create`). Nothing, with errno set, when it
    // is a symbolic link (ELOOP), not a folder (ENOTDIR) or cannot be opened.
    static std::optional<SafeFolder> open(const std::filesystem::path& folder, bool create);

    SafeFolder(SafeFolder&& other) noexcept;
    SafeFolder& operator=(SafeFolder&& other) noexcept;
    SafeFolder(const SafeFolder&) = delete;
    SafeFolder& operator=(const SafeFolder&) = delete;
    ~SafeFolder();

    const std::filesystem::path& path() const { return path_; }
    int fd() const { return fd_; }

    // True when something (a file, a link, ...) stands under `name`.
    bool has(const std::string& name) const;
    // A new temporary file for `name` ("<name>.tmp-<pid>-<n>", created exclusively, never
    // through a link), open for writing; -1 with errno set. Its name goes to `temp`.
    int createTemp(const std::string& name, std::string& temp);
    // Renames `from` to `to` within the folder (replacing `to`) and syncs the folder so that
    // the new name survives a power cut. False with errno set.
    bool rename(const std::string& from, const std::string& to);
    // Removes `name` (a link goes itself, never what it points to). False with errno set.
    bool remove(const std::string& name);
    // Writes `contents` under `name` atomically and durably: a temporary file, fsync, rename
    // over `name`, fsync of the folder. Refuses (ELOOP) when `name` is a link.
    bool replace(const std::string& name, const std::string& contents);
    // Removes the temporary files a killed write of `name` left behind (see createTemp).
    void removeStaleTemps(const std::string& name);
    // Flushes the folder's entries to disk; false with errno set.
    bool sync();

  private:
    SafeFolder(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::filesystem::path path_;
    int fd_ = -1;
};

} // namespace cbx
