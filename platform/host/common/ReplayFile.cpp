#include "platform/host/common/Replay.h"

#include <cerrno>
#include <optional>

#include "platform/engine/Prefs.h"
#include "platform/engine/SafeFolder.h"

namespace cbx::host {

std::string writeLatestReplay(const std::filesystem::path& dataDir, const std::string& text) {
    // Opened once without following a link, then written only relative to it: a `replays`
    // that leads elsewhere gets nothing of the game's.
    const std::filesystem::path path = dataDir / "replays";
    std::optional<SafeFolder> folder = SafeFolder::open(path, true);
    if (!folder)
        return "cannot use " + path.string() + ": " + describeError(errno) +
               "; the replay is not written";
    if (folder->has("latest.replay") && !folder->rename("latest.replay", "previous.replay"))
        return "cannot keep the previous replay: " + describeError(errno);
    if (!folder->replace("latest.replay", text))
        return "cannot write " + (path / "latest.replay").string() + ": " + describeError(errno);
    return {};
}

} // namespace cbx::host
