// The page's script runner, a wasm module of its own (colorbox-tools.js/.wasm): the page loads it
// only when window.colorbox.runScript is first called, so a player never downloads the tools.
// Each run is a fresh game, as `colorbox --headless --seed N --script -` plays one, with its
// stored values in memory.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <emscripten.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/host/common/HostSetup.h"
#include "scene/Scenes.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

char* copyString(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

std::string lastError;

} // namespace

extern "C" {

// Runs `script` (`scriptBytes` long: a NUL in it is the script's mistake, not its end) on a
// fresh game started with `seed` (a whole number, as text) on a screen of `width` x `height`
// points. Returns the lines the script printed, each ending in a newline (the
// caller frees them); colorbox_tools_error() then holds the first mistake, "script:LINE: ...",
// or nothing.
EMSCRIPTEN_KEEPALIVE char* colorbox_tools_run(const char* script, int scriptBytes, const char* seed,
                                              int width, int height) {
    lastError.clear();
    const std::string_view seedText(seed);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), value);
    if (seedText.empty() || ec != std::errc() || end != seedText.data() + seedText.size()) {
        lastError = "colorbox: the seed '" + std::string(seedText) +
                    "' is not a whole number from 0 to 18446744073709551615";
        return copyString("");
    }
    cbx::host::HostStart start;
    start.prefs = std::make_shared<cbx::MemoryPrefStore>();
    start.seed = value;
    start.screenSize = cbx::Vec2(static_cast<float>(width), static_cast<float>(height));
    // Warnings go to the console (startGame's default), where the native game's standard error
    // would.
    cbx::host::Game game = cbx::host::startGame(std::move(start), cbx::scene::registerScenes);
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    const std::string_view text(script, static_cast<std::size_t>(std::max(0, scriptBytes)));
    return copyString(runner.runText(text, *game.engine, lastError));
}

EMSCRIPTEN_KEEPALIVE const char* colorbox_tools_error() { return lastError.c_str(); }

} // extern "C"
