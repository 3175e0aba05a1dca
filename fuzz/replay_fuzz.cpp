// Fuzzes replay playback as `colorbox --replay FILE` does it: the whole-file reader and the
// line-by-line player agree on what reads, and whatever reads plays back without a crash. Runs
// longer than a few seconds of game time are passed over so that one input stays quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/host/common/HostOptions.h"
#include "platform/host/common/Replay.h"
#include "scene/Scenes.h"
#include "tools/replay/ReplayPlayer.h"

namespace {
constexpr std::int64_t kMostFrames = 600;

void check(bool ok) {
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto replay = cbx::host::Replay::parse(text, error);
    if (!replay) {
        check(error.rfind("line ", 0) == 0); // a damaged replay is refused naming its line
        return 0;
    }
    const std::int64_t first = replay->resume ? replay->resume->frames : 0;
    if (replay->endFrame - first > kMostFrames)
        return 0;
    std::istringstream in(text);
    std::ostringstream out, err;
    cbx::host::HostOptions options; // no data folder: nothing is written
    const int code = cbx::tools::playReplayStream(in, "fuzz.replay", options,
                                                  cbx::scene::registerScenes, out, err);
    // It reads, so only a command of the game may refuse it (exit 1); played, it prints one
    // state line.
    check(code == 0 || code == 1);
    if (code == 0)
        check(!out.str().empty() && out.str().back() == '\n' &&
              out.str().find('\n') == out.str().size() - 1);
    else
        check(err.str().find("frame ") != std::string::npos);
    return 0;
}
