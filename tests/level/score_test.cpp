/*
 * Checks how points lead to a win, what the win stores and reports, and how odd stored levels and
 * coins are put right at the start. Points go in through barNtextSet, and the results are read
 * from the bar, the controller, the store and the analytics events. Stored values must be set
 * before startLevel, because the start reads them. The last test replaces the analytics service
 * with one that looks into the store while the win is being reported.
 */
#include <cmath>
#include <limits>

#include "tests/level/LevelFixture.h"

using cbx::game::gameControllerScript;

namespace {

// 2147483647, the highest value for a target as well as for a stored level.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

TEST_F(LevelTest, WinAtTheTargetHappensOnceAndStoresTheNextLevel) {
    prefs->setFloat("coin", 200.0f);
    startLevel(1);
    auto& g = game();
    // One point short of level one's target of 80, so the next point wins.
    g.score = 79;
    g.barNtextSet(1);
    EXPECT_EQ(text(g.barText), "80/80");
    EXPECT_FLOAT_EQ(g.bar.get<cbx::UIImage>()->fillAmount, 1.0f);
    EXPECT_TRUE(g.levelWon);
    EXPECT_EQ(prefs->getInt("level"), 2);
    EXPECT_FLOAT_EQ(prefs->getFloat("coin"), 225.0f);
    EXPECT_TRUE(g.confetti->activeSelf());
    EXPECT_TRUE(g.finStopper->activeSelf());
    ASSERT_EQ(countEvents("level_complete"), 1);
    const auto done = analytics->named("level_complete")[0];
    EXPECT_EQ(done["level"], 1);
    EXPECT_EQ(done["attempt"], 0);
    EXPECT_TRUE(done["score"].isNull());
    EXPECT_TRUE(done["reward"].isNull());
    EXPECT_EQ(done["missionType"], "Level");
    // the coin display waits for the next scene
    EXPECT_EQ(text(g.coinMainText), "200");

    // Points after the win must not pay the 25 coins again or move the stored level on to 3.
    g.barNtextSet(1);
    EXPECT_EQ(text(g.barText), "80/80");
    EXPECT_EQ(prefs->getInt("level"), 2);
    EXPECT_FLOAT_EQ(prefs->getFloat("coin"), 225.0f);
    EXPECT_EQ(countEvents("level_complete"), 1);

    // Brackets the delay of the win window: still closed 1.45 seconds after the win, open at 1.55.
    run(1.45);
    EXPECT_FALSE(g.levelWonUi->activeSelf());
    run(0.1);
    EXPECT_TRUE(g.levelWonUi->activeSelf());

    // Moving on reloads the scene at the stored level.
    g.nextLevel();
    run(1.0 / 60.0);
    // Asks for game() again, since g refers to the controller of the scene that was just replaced.
    EXPECT_EQ(game().target, 100);
    EXPECT_EQ(game().score, 0);
    EXPECT_FALSE(game().levelWon);
}

TEST_F(LevelTest, ScoreIsClampedAtTheTarget) {
    startLevel(1);
    auto& g = game();
    g.barNtextSet(37);
    EXPECT_EQ(text(g.barText), "37/80");
    EXPECT_FLOAT_EQ(g.bar.get<cbx::UIImage>()->fillAmount, 37.0f / 80.0f);
    EXPECT_FALSE(g.levelWon);
    // 37 + 500 would be 537; the score stops at 80.
    g.barNtextSet(500);
    EXPECT_EQ(g.score, 80);
    EXPECT_EQ(text(g.barText), "80/80");
    EXPECT_TRUE(g.levelWon);
    // a huge add next to the target does not wrap
    g.barNtextSet(kMaxInt);
    EXPECT_EQ(g.score, 80);
}

TEST_F(LevelTest, TargetNeverOverflowsWhateverTheStoredLevel) {
    struct Case {
        std::int32_t level;
        std::int32_t target;
    };
    // The target is 60 + 20 * level. Level 107374179 gives 2147483640, which still fits; the next
    // level would give 2147483660, so from there on the target stays at the largest int.
    for (Case c : {Case{1, 80}, Case{2, 100}, Case{3, 120}, Case{100, 2060},
                   Case{107374179, 2147483640}, Case{107374180, kMaxInt}, Case{kMaxInt, kMaxInt}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(gameControllerScript::targetForLevel(c.level), c.target);
    }
    startLevel(kMaxInt);
    EXPECT_EQ(game().target, kMaxInt);
    EXPECT_EQ(text(game().barText), "0/" + std::to_string(kMaxInt));
    EXPECT_FALSE(game().levelWon);
}

TEST_F(LevelTest, WinningTheLastLevelDoesNotWrapTheStoredLevel) {
    startLevel(kMaxInt);
    // Starting from 0, this many points reach the target exactly. Adding one to the stored level
    // would overflow, so it stays as it is.
    game().barNtextSet(kMaxInt);
    EXPECT_TRUE(game().levelWon);
    EXPECT_EQ(prefs->getInt("level"), kMaxInt);
}

TEST_F(LevelTest, StoredLevelBelowOneStartsLevelOneWithoutAWin) {
    prefs->setFloat("coin", 300.0f);
    prefs->setInt("propeller", 1);
    // By the usual formula level -7 would have a target of 60 - 140 = -80, which a score of 0
    // already exceeds.
    startLevel(-7);
    EXPECT_EQ(prefs->getInt("level"), 1);
    EXPECT_EQ(game().target, 80);
    EXPECT_FALSE(game().levelWon);
    // the rest of the store is not touched by the repair
    EXPECT_FLOAT_EQ(prefs->getFloat("coin"), 300.0f);
    EXPECT_EQ(prefs->getInt("propeller"), 1);
}

TEST_F(LevelTest, StoredCoinThatIsNotAWholeNumberIsRepaired) {
    struct Case {
        float stored;
        float kept;
        const char* shown;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Fractions are cut off, not rounded, so 99.99 becomes 99. NaN, both infinities and negative
    // amounts become 0.
    for (Case c : {Case{200.0f, 200.0f, "200"}, Case{12.5f, 12.0f, "12"}, Case{99.99f, 99.0f, "99"},
                   Case{std::nanf(""), 0.0f, "0"}, Case{inf, 0.0f, "0"}, Case{-inf, 0.0f, "0"},
                   Case{-40.0f, 0.0f, "0"}, Case{1e9f, 1e9f, "1000000000"}}) {
        SCOPED_TRACE(c.stored);
        prefs = std::make_shared<cbx::MemoryPrefStore>();
        prefs->setFloat("coin", c.stored);
        startLevel(2);
        EXPECT_EQ(prefs->getFloat("coin"), c.kept);
        EXPECT_EQ(text(game().coinMainText), c.shown);
        // a win then adds a whole 25
        game().barNtextSet(100);
        // Exact equality holds even for 1e9: floats there are 64 apart, so adding 25 rounds back
        // to 1e9 on both sides.
        EXPECT_EQ(prefs->getFloat("coin"), c.kept + 25.0f);
    }
}

} // namespace

namespace {

// The store as the analytics service finds it when the win is reported.
class StoreAtReport : public cbx::services::Analytics {
  public:
    explicit StoreAtReport(std::shared_ptr<cbx::MemoryPrefStore> store)
        : store_(std::move(store)) {}
    std::vector<std::pair<int, float>> atComplete; // level and coin stored at each report

  protected:
    // Runs while the game is reporting, so it records what the store holds at that moment. Events
    // other than level_complete are ignored.
    void deliver(const cbx::Json& event) override {
        if (event["event"].asString() == "level_complete")
            atComplete.emplace_back(store_->getInt("level"), store_->getFloat("coin"));
    }

  private:
    std::shared_ptr<cbx::MemoryPrefStore> store_;
};

TEST_F(LevelTest, TheWinIsReportedOnlyOnceTheStoreHasIt) {
    prefs->setFloat("coin", 200.0f);
    auto report = std::make_shared<StoreAtReport>(prefs);
    startLevel(5);
    // Swapped in after the start and before the first point, in time for the win.
    engine->services().analytics = report;
    game().barNtextSet(game().target);
    game().barNtextSet(1);
    ASSERT_EQ(report->atComplete.size(), 1u);
    // Reporting before storing would show level 5 and 200 coins here.
    EXPECT_EQ(report->atComplete[0].first, 6);
    EXPECT_FLOAT_EQ(report->atComplete[0].second, 225.0f);
}

} // namespace
