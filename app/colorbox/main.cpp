// colorbox: the game. A window where a display is present, else (or with --headless) a script,
// the bot or a replay plays it headless.
#include <iostream>

#include "platform/host/common/HostSetup.h"
#include "platform/host/headless/Headless.h"
#include "scene/Scenes.h"
#include "tools/bot/Autoplay.h"
#include "tools/replay/ReplayPlayer.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"
#ifdef COLORBOX_WITH_SCREEN
#include "platform/host/desktop/Desktop.h"
#include "tools/screen/ScreenshotCommand.h"
#endif

namespace {

// Both the script run and the help text call this, so the help lists the screen commands exactly
// when the build has them.
void moreCommands(cbx::tools::ScriptRunner& runner) {
#ifdef COLORBOX_WITH_SCREEN
    cbx::tools::registerScreenCommands(runner);
#else
    (void)runner;
#endif
}

// runHeadless gets this as a callback; when both autoplay and a script are set, autoplay wins.
int drive(cbx::Engine& engine, const cbx::host::HostOptions& options) {
    if (options.autoplay)
        return cbx::tools::runAutoplay(options, engine);
    return cbx::tools::runScriptFile(options.script, engine, moreCommands);
}

} // namespace

int main(int argc, char** argv) {
    auto options = cbx::host::parseOptions(argc, argv, std::cerr);
    if (!options)
        return 2;
    if (options->help) {
        // This runner never runs a script: it is filled only so that the usage text can list its
        // commands, which needs no engine.
        cbx::tools::ScriptRunner runner;
        cbx::tools::registerGameCommands(runner);
        moreCommands(runner);
        std::cout << cbx::host::usage(cbx::tools::commandTable(runner));
        return 0;
    }
    // Tested before the window, so a replay is played even where a display would otherwise open
    // one.
    if (!options->replay.empty())
        return cbx::tools::playReplayFile(*options, cbx::scene::registerScenes, std::cout,
                                          std::cerr);
#ifdef COLORBOX_WITH_SCREEN
    if (cbx::desktop::wantsWindow(*options))
        return cbx::desktop::runDesktop(*options, cbx::scene::registerScenes);
#endif
    // Reached when no window is wanted, and for every remaining run in a build without
    // COLORBOX_WITH_SCREEN.
    return cbx::headless::runHeadless(*options, cbx::scene::registerScenes, drive);
}
