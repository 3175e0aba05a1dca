// The stars of a win: three with no help, two with one, one otherwise; kept per level (the
// best of the wins) and lit in the won window.
#include "Assets/gameControllerScript.h"
#include "platform/engine/UI.h"
#include "scene/Progress.h"
#include "tests/progress/ProgressFixture.h"

using cbx::game::gameControllerScript;
using cbx::game::propellerScript;

namespace {

// One case: the help counts written into the game before the win, and the stars that win must
// earn.
struct Help {
    int continues, propellers, stars;
};

class Stars : public ProgressTest, public ::testing::WithParamInterface<Help> {};

TEST_P(Stars, AWinEarnsThemByTheHelpItTookAndTheWonWindowLightsThem) {
    const Help h = GetParam();
    cbx::scene::markAllIntroduced(*prefs);
    run("prefs level=4\nstart\nwait 0.5\n");
    auto* game = engine->find("gameController").get<gameControllerScript>();
    ASSERT_NE(game, nullptr);
    game->continuesTaken = h.continues;
    game->propellersUsed = h.propellers;
    // Reaching the target wins the level without playing it, so both help counts have to be set
    // before this call.
    game->barNtextSet(game->target);
    // The won window opens 1.5 s after the win, so 2 s of frames leaves it open.
    frames(2.0);
    EXPECT_TRUE(shown("levelWonUi"));
    EXPECT_EQ(prefs->getInt("stars4"), h.stars);
    int lit = 0;
    // Unearned stars may be shown too, so a star counts as lit only when its green is above 0.7.
    for (const auto& o : engine->objects())
        if (o->name == "star" && o->activeInHierarchy() && o->get<cbx::UIImage>()->color.g > 0.7f)
            ++lit;
    EXPECT_EQ(lit, h.stars);
}

// Uses add up across both kinds: 1 and 1 make two helps, hence one star. Three propellers still
// leave one star, never zero.
INSTANTIATE_TEST_SUITE_P(Helps, Stars,
                         ::testing::Values(Help{0, 0, 3}, Help{1, 0, 2}, Help{0, 1, 2},
                                           Help{1, 1, 1}, Help{0, 3, 1}));

TEST_F(ProgressTest, ALevelKeepsTheBestOfItsWins) {
    cbx::scene::markAllIntroduced(*prefs);
    prefs->setInt(cbx::scene::starsKey(4), 3);
    run("prefs level=4\nstart\nwait 0.5\n");
    auto* game = engine->find("gameController").get<gameControllerScript>();
    ASSERT_NE(game, nullptr);
    // Two continues alone would earn one star, so the 3 stored beforehand must survive this win.
    game->continuesTaken = 2;
    game->barNtextSet(game->target);
    frames(2.0);
    // Read by its literal name though seeded through starsKey(4), which also pins the key's
    // spelling.
    EXPECT_EQ(prefs->getInt("stars4"), 3);
    EXPECT_EQ(cbx::scene::storedStars(*engine, 4), 3);
}

TEST_F(ProgressTest, APropellerThatFoundNothingAndWasGivenBackIsNoHelp) {
    cbx::scene::markAllIntroduced(*prefs);
    run("prefs level=4 propeller=1\nstart\nwait 0.5\n");
    auto* game = engine->find("gameController").get<gameControllerScript>();
    ASSERT_NE(game, nullptr);
    // Set by hand, with no propeller flown; the refund alone must bring the count back to 0.
    game->propellersUsed = 1;
    game->propellerRefund(propellerScript::Paid::storedPropeller);
    EXPECT_EQ(game->propellersUsed, 0);
}

} // namespace
