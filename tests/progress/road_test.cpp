// The level road: "Next level" leads to it and its one button to the next board; from the top
// bar it comes up over a level that stands still meanwhile; it shows the won levels' stars
// and what the coming ones bring.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/UI.h"
#include "scene/Progress.h"
#include "tests/progress/ProgressFixture.h"

namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

TEST_F(ProgressTest, NextLevelShowsTheRoadAndItsPlayButtonLoadsTheNextBoard) {
    cbx::scene::markAllIntroduced(*prefs);
    const auto states = run("prefs level=4\nstart\nwait 1\ndebug-score 140\nwait 2\n"
                            "press next\ndump\npress road-play\ndump\n");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(states[0]["windows"]["road"]);
    EXPECT_FALSE(states[0]["windows"]["levelWon"]);
    EXPECT_EQ(controls(states[0]), Strings{"road-play"});
    EXPECT_EQ(states[1]["level"], 5);
    EXPECT_EQ(states[1]["score"], 0);
    EXPECT_EQ(states[1]["target"], 160);
    EXPECT_FALSE(states[1]["windows"]["road"]);
}

TEST_F(ProgressTest, TheRoadFromTheTopBarStandsTheLevelStillUntilClosed) {
    cbx::scene::markAllIntroduced(*prefs);
    const auto states =
        run("prefs level=4\nstart\nwait 1\npress road\ndump\nwait 2\ndump\npress road-close\n"
            "wait 1\ndump\n");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_TRUE(states[0]["windows"]["road"]);
    EXPECT_EQ(controls(states[0]), Strings{"road-close"});
    EXPECT_EQ(states[1]["time"], states[0]["time"]) << "the game ran under the road";
    EXPECT_FALSE(states[2]["windows"]["road"]);
    EXPECT_GT(states[2]["time"].get<double>(), states[1]["time"].get<double>() + 0.9);
    const Strings after = controls(states[2]);
    EXPECT_NE(std::find(after.begin(), after.end(), "road"), after.end());
}

TEST_F(ProgressTest, TheRoadNeverComesUpOverACard) {
    // Level 3's first card is up; a tap cannot reach the road button, and a press that gets
    // past the card anyway opens nothing.
    run("prefs level=3\nstart\nwait 0.2\n");
    EXPECT_TRUE(engine->ui().press("road"));
    auto shown = [this](const char* name) {
        cbx::ObjectRef found = engine->find(name);
        return found && found->activeInHierarchy();
    };
    EXPECT_TRUE(shown("introCardWindow"));
    EXPECT_FALSE(shown("roadWindow"));
}

// What the road shows beside each level, read from the level data.
TEST(LevelNews, EachLevelBringsWhatItsLayoutAndLevelBoxHold) {
    using T = cbx::scene::BoardThing;
    struct Case {
        int level;
        std::vector<T> brings;
    };
    const Case cases[] = {
        {1, {}},
        {2, {T::TwoColorBox, T::StartBox}},
        {3, {T::TwoColorBox, T::StartBox, T::Padlock}},
        {5, {T::TwoColorBox, T::StartBox, T::Padlock, T::AdCell}},
        {6, {T::Padlock, T::RemovedCell}},
        {9, {T::Padlock, T::AdCell, T::RemovedCell}},
        {40, {T::Padlock, T::AdCell}}, // as level 15
    };
    for (const Case& c : cases) {
        const cbx::scene::LevelNews news = cbx::scene::levelNews(c.level);
        for (int t = 0; t < cbx::scene::kBoardThingCount; ++t) {
            const bool want =
                std::find(c.brings.begin(), c.brings.end(), static_cast<T>(t)) != c.brings.end();
            EXPECT_EQ(news.has[t], want) << "level " << c.level << " thing " << t;
        }
    }
}

TEST_F(ProgressTest, TheRoadShowsTheStarsOfTheWonLevelsAndMarksTheOneToPlay) {
    cbx::scene::markAllIntroduced(*prefs);
    prefs->setInt("stars3", 2);
    run("prefs level=4\nstart\nwait 0.5\npress road\n");
    auto lit = [this](int stop) {
        int stars = 0, shown = 0;
        int k = 0;
        for (const auto& o : engine->objects()) {
            if (o->name != "roadStar")
                continue;
            if (k++ / 3 != stop)
                continue;
            shown += o->activeInHierarchy() ? 1 : 0;
            if (o->activeInHierarchy() && o->get<cbx::UIImage>()->color.g > 0.7f)
                ++stars;
        }
        return std::pair{shown, stars};
    };
    // Stops from the bottom: levels 2, 3 (won), 4 (to play), 5 ...
    EXPECT_EQ(lit(0), (std::pair{0, 0})) << "won before stars were kept: none shown";
    EXPECT_EQ(lit(1), (std::pair{3, 2}));
    EXPECT_EQ(lit(2), (std::pair{0, 0}));
    int markers = 0;
    for (const auto& o : engine->objects())
        if (o->name == "roadMarker" && o->activeInHierarchy())
            ++markers;
    EXPECT_EQ(markers, 1);
}

} // namespace
