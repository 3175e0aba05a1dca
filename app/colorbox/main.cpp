// colorbox: the game. Until a window host exists every run is headless.
#include <iostream>

#include "tools/script/GameCommands.h"
#include "platform/host/common/HostSetup.h"
#include "tools/script/ScriptRunner.h"
#ifdef COLORBOX_WITH_SCREEN
#include "platform/host/desktop/Desktop.h"
#include "tools/screen/ScreenshotCommand.h"
#endif

int main(int argc, char** argv) {
    using namespace cbx::headless;
    auto options = parseOptions(argc, argv, std::cerr);
    if (!options)
        return 2;
    if (options->help) {
        ScriptRunner runner;
        registerGameCommands(runner);
#ifdef COLORBOX_WITH_SCREEN
        cbx::desktop::registerScreenCommands(runner);
#endif
        std::cout << usage(runner);
        return 0;
    }
    if (!options->headless) {
#ifdef COLORBOX_WITH_SCREEN
        if (cbx::desktop::wantsWindow(*options))
            return cbx::desktop::runDesktop(*options);
#endif
        std::cerr << "colorbox: no window host in this build yet; running headless\n";
    }
#ifdef COLORBOX_WITH_SCREEN
    return runHeadless(*options, cbx::desktop::registerScreenCommands);
#else
    return runHeadless(*options);
#endif
}
