/*
 * Saves a run's text as the newest replay and keeps the one before it, stopping at the first step
 * that fails with that step's message.
 */
#include "platform/host/common/Replay.h"

#include <system_error>

#include "platform/engine/Prefs.h"

namespace cbx::host {

std::string writeLatestReplay(const std::filesystem::path& dataDir, const std::string& text) {
    const std::filesystem::path folder = dataDir / "replays";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return "cannot make " + folder.string() + ": " + ec.message();
    const std::filesystem::path latest = folder / "latest.replay";
    // On a first run there is no latest file: exists() gives false with ec clear, and nothing is
    // moved.
    if (std::filesystem::exists(latest, ec))
        std::filesystem::rename(latest, folder / "previous.replay", ec);
    if (ec)
        return "cannot keep the previous replay: " + ec.message();
    if (!writeFileAtomically(latest, text))
        return "cannot write " + latest.string();
    return {};
}

} // namespace cbx::host
