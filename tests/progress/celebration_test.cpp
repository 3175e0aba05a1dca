// The win's moment: the coins fly to the counter, which counts up to the stored balance as
// they land, and the won window opens 1.5 s after the win as it always has.
#include <algorithm>
#include <string>

#include "Assets/gameControllerScript.h"
#include "platform/engine/UI.h"
#include "scene/Progress.h"
#include "tests/progress/ProgressFixture.h"

using cbx::game::gameControllerScript;

namespace {

TEST_F(ProgressTest, TheCounterCountsUpAsTheCoinsLandAndTheWonWindowKeepsItsTime) {
    cbx::scene::markAllIntroduced(*prefs);
    run("prefs level=4 coin=300\nstart\nwait 1\n");
    auto counter = [this] { return engine->find("coinMainText").get<cbx::UIText>()->text; };
    auto flying = [this] {
        int n = 0;
        for (const auto& o : engine->objects())
            if (o->name == "flyingCoin" && o->activeInHierarchy())
                ++n;
        return n;
    };
    auto* game = engine->find("gameController").get<gameControllerScript>();
    ASSERT_NE(game, nullptr);
    game->barNtextSet(game->target);
    EXPECT_EQ(prefs->getDouble("coin"), 325.0) << "the win stores its coins at once, as before";
    frames(0.1);
    EXPECT_EQ(counter(), "300");
    frames(0.5);
    EXPECT_GT(flying(), 0);
    frames(0.7);
    EXPECT_EQ(counter(), "325");
    EXPECT_EQ(flying(), 0);
    // The won window 1.5 s after the win, not before.
    frames(0.15);
    EXPECT_FALSE(shown("levelWonUi"));
    frames(0.1);
    EXPECT_TRUE(shown("levelWonUi"));
}

TEST_F(ProgressTest, EachBoardComesInFromAShortFadeThatTakesNoPress) {
    cbx::scene::markAllIntroduced(*prefs);
    const auto states = run("prefs level=4\nstart\ndump\nwait 0.5\ndump\n");
    cbx::ObjectRef fade = engine->find("boardFade");
    EXPECT_FALSE(fade && fade->activeInHierarchy()) << "still fading 0.5 s in";
    // Under the fade the top bar could be pressed from the first frame.
    const auto first = controls(states.at(0));
    EXPECT_NE(std::find(first.begin(), first.end(), "settings"), first.end());
}

} // namespace
