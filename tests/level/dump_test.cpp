/*
 * Checks the snapshot that dumpState makes of a running level: its keys, cells, containers,
 * windows and events. A dump is not a pure read, since it hands out the analytics events gathered
 * since the last one, so the order of dumps matters. Windows are reported as flags by name, and a
 * flag can come from a probe registered on the engine.
 */
#include "scene/StateDump.h"
#include "tests/level/LevelFixture.h"

namespace {

TEST_F(LevelTest, DumpShowsTheBoardTheDockAndTheHud) {
    // Coins and propellers are stored before the level starts, so that the scene comes up with
    // them.
    prefs->setFloat("coin", 120.0f);
    prefs->setInt("propeller", 1);
    startLevel(3);
    // Kept short on purpose: the claim window must still be closed in this dump, and it is open in
    // the later one.
    run(0.1);
    const auto state = cbx::scene::dumpState(*engine);
    for (const char* key : {"time", "frame", "level", "coin", "propeller", "score", "target", "won",
                            "failed", "unlockedPlacesCount", "checkingActive", "cells",
                            "containers", "checkList", "windows", "log", "analytics"})
        EXPECT_TRUE(state.contains(key)) << key;
    EXPECT_EQ(state["level"], 3);
    EXPECT_EQ(state["coin"], 120.0);
    EXPECT_EQ(state["target"], 120);
    EXPECT_EQ(state["score"], 0);
    EXPECT_EQ(state["unlockedPlacesCount"], 16);
    ASSERT_EQ(state["cells"].size(), 20u);
    EXPECT_EQ(state["cells"][0]["state"], "score-locked");
    EXPECT_EQ(state["cells"][0]["lockScore"], 100);
    EXPECT_EQ(state["cells"][5]["state"], "taken");
    EXPECT_EQ(state["cells"][5]["container"], "L3 cell 5");
    EXPECT_EQ(state["cells"][1]["state"], "free");
    EXPECT_TRUE(state["cells"][1]["container"].isNull());

    int docked = 0, placed = 0;
    for (const auto& c : state["containers"]) {
        ASSERT_EQ(c["slots"].size(), 9u);
        if (c["placed"] == true) {
            ++placed;
            // rfind with position 0 can match only at the start of the text, so this tests for a
            // prefix.
            EXPECT_EQ(c["where"].asString().rfind("cell", 0), 0u);
        } else {
            EXPECT_EQ(c["where"].asString().rfind("dock", 0), 0u);
            ++docked;
        }
    }
    // Four boxes stand on the board and the three docks are filled, so seven containers are listed
    // in all.
    EXPECT_EQ(placed, 4);
    EXPECT_EQ(docked, 3);
    EXPECT_EQ(state["checkList"].size(), 24u);
    for (const char* w : {"levelWon", "levelFailed", "levelFailedSecond", "shop", "bought", "claim",
                          "notice", "adCard", "storeCard", "review"})
        EXPECT_EQ(state["windows"][w], false) << w;
    // These are the events from loading the level; this dump takes them, which is why the next one
    // finds none.
    ASSERT_EQ(state["analytics"].size(), 2u);
    EXPECT_EQ(state["analytics"][1]["event"], "level_start");

    // The next dump only holds what happened since.
    run(1.6);
    const auto later = cbx::scene::dumpState(*engine);
    EXPECT_TRUE(later["analytics"].empty());
    EXPECT_EQ(later["windows"]["claim"], true);
}

TEST_F(LevelTest, DumpReportsTheWonWindowAndRegisteredProbes) {
    startLevel(1);
    cbx::scene::registerWindowProbe(*engine, "review",
                                    [](cbx::Engine& e) { return e.frameCount() > 0; });
    // Wins level 1, whose target is 80 points; the window shows only after some time, hence the
    // wait that follows.
    game().barNtextSet(80);
    run(1.6);
    const auto state = cbx::scene::dumpState(*engine);
    EXPECT_EQ(state["won"], true);
    EXPECT_EQ(state["windows"]["levelWon"], true);
    EXPECT_EQ(state["windows"]["review"], true);
    // An empty function takes the probe away, and the flag falls back to false although frames
    // have run.
    cbx::scene::registerWindowProbe(*engine, "review", {});
    EXPECT_EQ(cbx::scene::dumpState(*engine)["windows"]["review"], false);
}

} // namespace
