// Who gets the window: anyone at a display who did not ask for a headless run, however the game
// was started (ctest runs this with standard input not a terminal, as an icon or a script does).
#include <gtest/gtest.h>

#include <functional>

#include "platform/host/common/HostOptions.h"
#include "platform/host/desktop/Desktop.h"
#include "platform/host/desktop/Window.h"

namespace {

TEST(DesktopHost, TheWindowOpensAtADisplayUnlessAHeadlessRunIsAskedFor) {
    if (!cbx::desktop::displayAvailable())
        GTEST_SKIP() << "no display: run under xvfb-run (ctest does when it is installed)";
    struct Case {
        const char* name;
        std::function<void(cbx::host::HostOptions&)> set;
        bool window;
    };
    const Case cases[] = {
        {"no options", [](cbx::host::HostOptions&) {}, true},
        {"--seed and --data-dir", [](cbx::host::HostOptions& o) { o.seedGiven = true; }, true},
        {"--headless", [](cbx::host::HostOptions& o) { o.headless = true; }, false},
        {"--autoplay", [](cbx::host::HostOptions& o) { o.autoplay = true; }, false},
        {"--script -", [](cbx::host::HostOptions& o) { o.scriptGiven = true; }, false},
        {"--replay FILE", [](cbx::host::HostOptions& o) { o.replay = "x.replay"; }, false},
    };
    for (const Case& c : cases) {
        cbx::host::HostOptions options;
        c.set(options);
        EXPECT_EQ(cbx::desktop::wantsWindow(options), c.window) << c.name;
    }
}

} // namespace
