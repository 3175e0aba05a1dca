// The one-time cards: one for each new thing a level brings, in turn, the game standing still
// under them; each read once and kept under its own key; never over another window.
#include <string>
#include <vector>

#include "scene/Progress.h"
#include "tests/progress/ProgressFixture.h"

namespace {

using nlohmann::json;

TEST_F(ProgressTest, EachNewThingHasItsCardOnceAndTheClockStandsStillUnderIt) {
    // Level 3 brings two-colour boxes, boxes on the board and padlocks.
    const auto states = run("prefs level=3\nstart\nwait 1\ndump\npress intro-close\nwait 1\ndump\n"
                            "press intro-close\ndump\npress intro-close\nwait 1\ndump\n");
    ASSERT_EQ(states.size(), 4u);
    EXPECT_TRUE(states[0]["windows"]["introCard"]);
    EXPECT_EQ(controls(states[0]), std::vector<std::string>{"intro-close"});
    EXPECT_EQ(states[0]["time"], 0.0) << "the game ran under the card";
    EXPECT_EQ(prefs->getInt("introTwoColor"), 1);
    EXPECT_TRUE(states[1]["windows"]["introCard"]);
    EXPECT_EQ(states[1]["time"], 0.0);
    EXPECT_TRUE(states[2]["windows"]["introCard"]);
    EXPECT_EQ(prefs->getInt("introStartBox"), 1);
    EXPECT_FALSE(states[3]["windows"]["introCard"]);
    EXPECT_EQ(prefs->getInt("introPadlock"), 1);
    EXPECT_GT(states[3]["time"].get<double>(), 0.9);
    EXPECT_EQ(prefs->getInt("introAdCell"), 0) << "a card for a thing level 3 does not have";

    // Read once: the next start of the level shows none.
    const auto again = run("start\nwait 0.5\ndump\n");
    EXPECT_FALSE(again.at(0)["windows"]["introCard"]);
    EXPECT_GT(again[0]["time"].get<double>(), states[3]["time"].get<double>());
}

TEST_F(ProgressTest, ACardLeftOpenIsShownAgainAndOnlyTheNewThingsOfALevelGetOne) {
    prefs->setInt("introTwoColor", 1);
    prefs->setInt("introStartBox", 1);
    prefs->setInt("introPadlock", 1);
    // Level 5 brings advertisement cells; the game is left with the card up.
    run("prefs level=5\nstart\nwait 0.5\n");
    EXPECT_EQ(prefs->getInt("introAdCell"), 0);
    const auto states = run("start\ndump\npress intro-close\ndump\n");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(states[0]["windows"]["introCard"]);
    EXPECT_FALSE(states[1]["windows"]["introCard"]);
    EXPECT_EQ(prefs->getInt("introAdCell"), 1);
}

TEST_F(ProgressTest, TheClaimWindowWaitsForTheCardsAndNeverOpensOverOne) {
    prefs->setInt("introTwoColor", 1);
    prefs->setInt("introStartBox", 1);
    // The propeller's claim window opens 1.6 s of game time into level 3.
    const auto states =
        run("prefs level=3\nstart\nwait 3\ndump\npress intro-close\nwait 1.7\ndump\n");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(states[0]["windows"]["introCard"]);
    EXPECT_FALSE(states[0]["windows"]["claim"]);
    EXPECT_FALSE(states[1]["windows"]["introCard"]);
    EXPECT_TRUE(states[1]["windows"]["claim"]);
}

} // namespace
