/*
 * Checks what a level looks like right after it starts, both for a new player and for one with
 * stored progress. The tests fill the store, start the level, and read the labels, the waiting
 * containers and the analytics events; some then run the clock to see containers arrive or a
 * window open. Values have to be in the store before the start, since that is when they are read.
 */
#include "tests/level/LevelFixture.h"

#include "scene/Progress.h"
#include "scene/SceneParts.h"

using cbx::game::containerScript;

namespace {

// Starting without a level number leaves the store empty, which is what brings the first-run
// values 1, 2 and 200.
TEST_F(LevelTest, VeryFirstStartStoresFirstRunValuesAndShowsThem) {
    startLevel();
    EXPECT_EQ(prefs->getInt("level"), 1);
    EXPECT_EQ(prefs->getInt("propeller"), 2);
    EXPECT_FLOAT_EQ(prefs->getFloat("coin"), 200.0f);

    auto& g = game();
    EXPECT_EQ(text(g.levelTextBanner), "Level 1");
    EXPECT_EQ(g.target, 80);
    EXPECT_EQ(text(g.barText), "0/80");
    EXPECT_FLOAT_EQ(g.bar.get<cbx::UIImage>()->fillAmount, 0.0f);
    EXPECT_EQ(text(g.coinMainText), "200");
    EXPECT_EQ(text(g.propellerPowerUpText), "2");
    EXPECT_FALSE(g.propellerBuyText->activeSelf());
    // The button is hidden by a zero scale, not by deactivating it; this holds up to level three.
    EXPECT_EQ(g.propellerPowerUpBut->localScale, cbx::Vec3(0.0f));
    EXPECT_EQ(engine->targetFrameRate(), 60);
    EXPECT_TRUE(static_cast<bool>(g.tutorial));

    // The three tutorial containers appear 12 units beside their docks and glide in.
    auto conts = containers();
    ASSERT_EQ(conts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto* c = conts[static_cast<std::size_t>(i)]->get<containerScript>();
        EXPECT_EQ(conts[static_cast<std::size_t>(i)]->position(),
                  cbx::scene::dockPosition(i) + cbx::Vec3(12.0f, 0.0f, 0.0f));
        EXPECT_EQ(c->firstPlace, cbx::scene::dockPosition(i));
        EXPECT_TRUE(c->moveToFirstPlace);
        EXPECT_FALSE(c->random);
        // 999 with a count of 0 means that there is no second colour.
        EXPECT_EQ(c->secondColor, 999);
        EXPECT_EQ(c->secondColorCount, 0);
        EXPECT_EQ(conts[static_cast<std::size_t>(i)]->name, "container"); // no name of their own
    }
    auto* first = conts[0]->get<containerScript>();
    auto* second = conts[1]->get<containerScript>();
    auto* third = conts[2]->get<containerScript>();
    // Each entry is the colour in one of the nine slots, with -1 for an empty one. Six balls here
    // and three of the same colour in the second container add up to exactly one full container.
    EXPECT_EQ(slots(*first), (std::vector<int>{0, 0, 0, 0, 0, 0, -1, -1, -1}));
    EXPECT_EQ(slots(*second), (std::vector<int>{0, 0, 0, -1, -1, -1, -1, -1, -1}));
    // The third container is drawn at random, so only the ranges can be checked: colours 0 to 3
    // and 3 to 7 balls.
    EXPECT_GE(third->firstColor, 0);
    EXPECT_LE(third->firstColor, 3);
    EXPECT_GE(third->firstColorCount, 3);
    EXPECT_LE(third->firstColorCount, 7);
    EXPECT_EQ(g.contCount, 3);
    // The tutorial containers do not use up group numbers, so contNum is still 0, whereas level
    // two starts with 3.
    EXPECT_EQ(g.contNum, 0);
    EXPECT_EQ(layout().ballCount, 0); // tutorial fillings are not random ones

    EXPECT_EQ(countEvents("game_start"), 1);
    ASSERT_EQ(countEvents("level_start"), 1);
    const auto start = analytics->named("level_start")[0];
    EXPECT_EQ(start["level"], 1);
    EXPECT_TRUE(start["attempt"].isNull());
    EXPECT_TRUE(start["score"].isNull());
    EXPECT_TRUE(start["levelCollection1"].isNull());
    EXPECT_EQ(start["missionType"], "Level");
    EXPECT_EQ(start["missionName"], "Level");
    EXPECT_TRUE(start["tutorial"].isNull());
    // game start comes in the first start-up phase, level start in the second
    EXPECT_EQ(analytics->events[0]["event"], "game_start");

    // 12 units at 0.4 per physics tick: at their docks within 30 ticks
    run(0.7);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cbx::arrived(conts[static_cast<std::size_t>(i)]->position(),
                                 cbx::scene::dockPosition(i)));
        EXPECT_FALSE(conts[static_cast<std::size_t>(i)]->get<containerScript>()->moveToFirstPlace);
    }
}

// A stored level marks the player as not new, so a missing coin or propeller value is not filled
// in with 200 or 2.
TEST_F(LevelTest, StoredLevelIsNeverOverwrittenByFirstRunValues) {
    // coin and propeller missing: they read 0 and stay unwritten
    startLevel(5);
    EXPECT_EQ(prefs->getInt("level"), 5);
    EXPECT_FALSE(prefs->hasKey("propeller"));
    EXPECT_FALSE(prefs->hasKey("coin"));
    EXPECT_EQ(text(game().coinMainText), "0");
    EXPECT_EQ(text(game().levelTextBanner), "Level 5");
}

TEST_F(LevelTest, LevelTwoDestroysTheTutorialAndNamesTheDockGroups) {
    prefs->setFloat("coin", 200.0f);
    prefs->setInt("propeller", 2);
    startLevel(2);
    auto& g = game();
    EXPECT_FALSE(static_cast<bool>(g.tutorial));
    EXPECT_EQ(g.target, 100);
    std::vector<std::string> names;
    // Containers already placed on the board are left out, which leaves those waiting at the
    // docks.
    for (cbx::Object* o : containers())
        if (!o->get<containerScript>()->placed)
            names.push_back(o->name);
    EXPECT_EQ(names, (std::vector<std::string>{"CONT 0", "CONT 1", "CONT 2"}));
    EXPECT_EQ(g.contCount, 3);

    // The third landing of the group brings the next one.
    g.contCountCheck();
    g.contCountCheck();
    EXPECT_EQ(g.contNum, 3);
    g.contCountCheck();
    EXPECT_EQ(g.contNum, 6);
    EXPECT_EQ(g.contCount, 3);
    run(1.0 / 60.0);
    names.clear();
    for (cbx::Object* o : containers())
        if (!o->get<containerScript>()->placed)
            names.push_back(o->name);
    // The test calls contCountCheck without moving a container, so the first three are still
    // unplaced and are listed along with the new ones.
    EXPECT_EQ(names, (std::vector<std::string>{"CONT 0", "CONT 1", "CONT 2", "CONT 3", "CONT 4",
                                               "CONT 5"}));
    // every hint of the chain is gone or hidden from level 2 on
    run(0.1);
    EXPECT_FALSE(static_cast<bool>(engine->find("tutorial1")));
}

// At zero the number gives way to the buy label; the first start, with 2 stored, shows the
// reverse.
TEST_F(LevelTest, NoStoredPropellerShowsTheBuyLabel) {
    prefs->setInt("propeller", 0);
    startLevel(4);
    EXPECT_EQ(text(game().propellerPowerUpText), "");
    EXPECT_TRUE(game().propellerBuyText->activeSelf());
    // from level 4 the button keeps its scene scale
    EXPECT_EQ(game().propellerPowerUpBut->localScale, cbx::Vec3(1.0f));
}

TEST_F(LevelTest, PropellerClaimWindowOpensOnlyAtLevelThreeAfterOnePointSixSeconds) {
    struct Case {
        int level;
        bool opens;
    };
    for (Case c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(c.level);
        // Each level gets a new store, so nothing kept from one pass can affect whether the window
        // opens in the next.
        prefs = std::make_shared<cbx::MemoryPrefStore>();
        startLevel(c.level);
        // Compares two truth values: the scale must be zero exactly for the levels up to three.
        EXPECT_EQ(game().propellerPowerUpBut->localScale == cbx::Vec3(0.0f), c.level <= 3);
        // The two runs bracket the delay: closed at 1.55 seconds for all four levels, open at 1.65
        // for level three alone.
        run(1.55);
        EXPECT_FALSE(game().propellerClaimWindow->activeSelf());
        run(0.1);
        EXPECT_EQ(game().propellerClaimWindow->activeSelf(), c.opens);
    }
}

// Builds the engine by hand instead of calling startLevel, so that no analytics service is set on
// it.
TEST_F(LevelTest, WithoutAnAnalyticsServiceNothingIsSentAndTheLevelStarts) {
    prefs->setInt("level", 2);
    // Marks the introductions as seen, so that no card stops the clock during the run below.
    cbx::scene::markAllIntroduced(*prefs);
    cbx::EngineConfig config;
    config.prefs = prefs;
    engine = std::make_unique<cbx::Engine>(config);
    cbx::scene::registerScenes(*engine);
    engine->loadSceneNow("levelScene");
    run(0.5);
    EXPECT_EQ(game().target, 100);
    // This is the fixture's recorder, which was not handed to the new engine; it stays empty while
    // the level still gets its target of 100.
    EXPECT_TRUE(analytics->events.empty());
}

} // namespace
