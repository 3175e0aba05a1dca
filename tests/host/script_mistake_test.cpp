// A script mistake ends its command where it is found: the game is left as the lines before left
// it (no frame run, no container put, no drag half made), and the run stops there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/host/common/HostSetup.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

// The parts of the state a half-run command would change.
std::string gameOf(cbx::Engine& engine) {
    // The parts are joined as text, so one string comparison covers them all. The frame number is
    // among them, which makes even a single extra frame show as a difference.
    const cbx::Json state = cbx::scene::dumpState(engine);
    return state["frame"].dump() + state["cells"].dump() + state["containers"].dump() +
           state["coin"].dump() + state["score"].dump() + state["windows"].dump() +
           state["controls"].dump();
}

struct Played {
    std::string printed;
    // Empty when the script ran to its end.
    std::string error;
    std::string game;
};

// Runs the script inside the test process on a new game. The seed and the screen are fixed, so two
// calls with the same lines end in the same state, which is what lets a failed run be compared
// with a clean one.
Played run(const std::string& script) {
    cbx::host::HostStart start;
    // Preferences live in memory only, so no run inherits coins or a level from an earlier one.
    start.prefs = std::make_shared<cbx::MemoryPrefStore>();
    start.seed = 3;
    start.screenSize = cbx::Vec2(390.0f, 844.0f);
    cbx::host::Game game = cbx::host::startGame(std::move(start), cbx::scene::registerScenes);
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    Played out;
    out.printed = runner.runText(script, *game.engine, out.error);
    // Read after a failed script too: this is the state at the point where the run stopped.
    out.game = gameOf(*game.engine);
    return out;
}

TEST(ScriptMistake, TheFailingLineChangesNothingAndNothingAfterItRuns) {
    struct Case {
        std::string line;
        std::string message; // the whole mistake after "script:3: "
    };
    // Several lines begin well and go wrong late: "drag 0 7 99" has a good first stop and
    // "debug-put 7 0:6,x" a good first group, so arguments must be checked before any is acted on.
    // In the safe= case the insets 500 and 400 add up to 900, more than the 844 points of height.
    const std::vector<Case> cases = {
        {"drag 0 7 99", "drag: the cell must be 0 to 19, got '99'"},
        {"drag 0 7 dock5", "drag: the dock stop must be 0 to 2, got '5'"},
        {"drag 4 7", "drag: the dock must be 0 to 2, got '4'"},
        {"tap-cell 20", "tap-cell: the cell must be 0 to 19, got '20'"},
        {"debug-put 7 0:6,x", "'x' is not COLOUR:COUNT (for example 0:6)"},
        {"debug-put 20 0:6", "debug-put: the cell must be 0 to 19, got '20'"},
        {"debug-score -1", "debug-score: the points must be a whole number from 0 to "
                           "2147483647, got '-1'"},
        {"ads fill=maybe", "ads: unknown argument 'fill=maybe' (use fill=on, fill=off, finish "
                           "or close)"},
        {"store approve", "store approve: no purchase card is showing (press buy-500 or "
                          "another pack on the shop page first)"},
        {"wait -1", "wait: '-1' is not a non-negative number of seconds"},
        {"screen 390x50", "screen: the size is WIDTHxHEIGHT in points from 100 to 10000, e.g. "
                          "390x844, got '390x50'"},
        {"screen 390x844 ratio=0", "screen: ratio= is the pixels per point, above 0 and up to "
                                   "10, got 'ratio=0'"},
        {"screen 390x844 safe=500,0,400,0",
         "screen: safe= is the insets in points TOP,RIGHT,BOTTOM,LEFT, each from 0 and leaving "
         "some screen, got 'safe=500,0,400,0'"},
        {"screen 390x844 zoom=2", "screen: 'zoom=2' is neither ratio=R nor safe=T,R,B,L: screen "
                                  "390x844 ratio=3 safe=47,0,34,0"},
    };
    const Played before = run("start\nwait 0.5\n");
    // A baseline that had failed itself would make every comparison below meaningless.
    ASSERT_EQ(before.error, "");
    for (const Case& c : cases) {
        const Played after = run("start\nwait 0.5\n" + c.line + "\ndump\n");
        EXPECT_EQ(after.error, "script:3: " + c.message) << c.line;
        EXPECT_EQ(after.printed, "") << c.line << ": the line after the mistake ran";
        EXPECT_EQ(after.game, before.game) << c.line << ": the failing line changed the game";
    }
}

} // namespace
