// Values stored together survive a kill together: the process is killed just before and just
// after every rename of a first start and of a win, and the file (and a restart) then holds
// nothing, the first-run values, or the won level with its coins; never a part of either.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SafeFile.h"
#include "scene/Scenes.h"
#include "tests/support/TestSupport.h"

using cbx::game::gameControllerScript;

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, cbx::MemoryPrefStore::Value>;

const Values kNothing = {};
const Values kFirstRun = {{"coin", 200.0f}, {"level", 1}, {"propeller", 2}};
const Values kWon = {{"coin", 225.0f}, {"level", 2}, {"propeller", 2}};
// The win's stars are kept by a write of their own after the win's.
const Values kWonWithStars = {{"coin", 225.0f}, {"level", 2}, {"propeller", 2}, {"stars1", 3}};

std::unique_ptr<cbx::Engine> boot(const fs::path& dir) {
    cbx::EngineConfig config;
    config.dataDir = dir;
    config.prefs = std::make_shared<cbx::FilePrefStore>(dir / "prefs.txt");
    auto engine = std::make_unique<cbx::Engine>(config);
    cbx::scene::registerScenes(*engine);
    engine->loadSceneNow("levelScene");
    return engine;
}

// In a child: a first start and the win of level 1, killed at the `kill`-th rename (before it
// when `before`). Exits 0 when there were fewer renames.
[[noreturn]] void playUntilKilled(const fs::path& dir, int kill, bool before) {
    int renames = 0;
    cbx::setRenameHookForTests([&](const fs::path&, bool done) {
        if (done != before && ++renames == kill)
            ::_exit(9);
    });
    auto engine = boot(dir);
    for (int i = 0; i < 10; ++i)
        engine->frame(1.0 / 60.0);
    auto* game = engine->find("gameController").get<gameControllerScript>();
    if (!game)
        ::_exit(3);
    game->barNtextSet(game->target);
    for (int i = 0; i < 10; ++i)
        engine->frame(1.0 / 60.0);
    ::_exit(0);
}

TEST(BatchKill, AFirstStartAndAWinAreStoredWholeOrNotAtAll) {
    int kills = 0;
    for (bool before : {true, false}) {
        for (int kill = 1;; ++kill) {
            testsupport::TempDir dir;
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0)
                playUntilKilled(dir.path(), kill, before);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
            if (WEXITSTATUS(status) == 0)
                break; // past the last rename
            ASSERT_EQ(WEXITSTATUS(status), 9);
            ++kills;
            SCOPED_TRACE("killed " + std::string(before ? "before" : "after") + " rename " +
                         std::to_string(kill));

            std::string warning;
            const Values stored =
                cbx::FilePrefStore(dir.path() / "prefs.txt", [&](const std::string& w) {
                    warning = w;
                }).values();
            EXPECT_EQ(warning, "");
            EXPECT_TRUE(stored == kNothing || stored == kFirstRun || stored == kWon ||
                        stored == kWonWithStars)
                << "level " << cbx::FilePrefStore::serialize(stored);

            // The restart plays on from what was stored: a first start again, or level 2.
            auto engine = boot(dir.path());
            const auto& again = static_cast<cbx::MemoryPrefStore&>(engine->prefs()).values();
            EXPECT_TRUE(again == kFirstRun || again == kWon || again == kWonWithStars)
                << cbx::FilePrefStore::serialize(again);
            for (const auto& line : engine->log().lines())
                EXPECT_EQ(line.find("starting it at"), std::string::npos) << line;
        }
    }
    // The start and the win each replace the preference file once, and more files are written.
    EXPECT_GE(kills, 4);
}

} // namespace
