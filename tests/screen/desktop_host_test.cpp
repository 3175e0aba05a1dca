// Who gets the window: anyone at a display who did not ask for a headless run, however the game
// was started (ctest runs this with standard input not a terminal, as an icon or a script does).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/host/common/HostOptions.h"
#include "platform/host/desktop/Desktop.h"
#include "platform/host/desktop/Window.h"
#include "tests/support/TestSupport.h"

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

// The real game, started the way an icon or a script starts it: no terminal (a session of its
// own, standard input /dev/null), no options but its data folder. It keeps its window open until
// asked to stop, records its analytics like the headless game, and a SIGTERM ends it with its
// replay written.
#ifdef COLORBOX_BINARY
TEST(DesktopHost, StartedWithoutATerminalItPlaysInAWindowAndKeepsAnalyticsAndTheReplay) {
    if (!cbx::desktop::displayAvailable())
        GTEST_SKIP() << "no display: run under xvfb-run (ctest does when it is installed)";
    namespace fs = std::filesystem;
    testsupport::TempDir work;
    const fs::path data = work.path() / "data";
    const std::string binary = COLORBOX_BINARY;
    const std::string err = (work.path() / "stderr").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execl(binary.c_str(), binary.c_str(), "--data-dir", data.c_str(), "--seed", "5",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const fs::path analytics = data / "analytics.jsonl";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
           testsupport::readFile(analytics).find("\"level_start\"") == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A headless run with nothing to read would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (ended == 0)
        ended = waitpid(child, &status, WNOHANG);
    EXPECT_EQ(ended, 0) << "the game ended by itself instead of playing in its window:\n"
                        << testsupport::readFile(err);
    if (ended == 0) {
        kill(child, SIGTERM);
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                               << testsupport::readFile(err);
    const std::string events = testsupport::readFile(analytics);
    EXPECT_NE(events.find("{\"event\":\"game_start\"}\n"), std::string::npos) << events;
    EXPECT_NE(events.find("\"level_start\""), std::string::npos) << events;
    const std::string replay = testsupport::readFile(data / "replays" / "latest.replay");
    EXPECT_EQ(replay.rfind("colorbox-replay 1\n", 0), 0u) << replay;
    EXPECT_NE(replay.find("\nseed 5\n"), std::string::npos) << replay;
    EXPECT_NE(replay.find("\n0 start\n"), std::string::npos) << replay;
    EXPECT_NE(replay.find(" end\n"), std::string::npos) << "no end line: the run was cut short\n"
                                                        << replay;
}
#endif

} // namespace
