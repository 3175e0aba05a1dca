// The propeller power-up: paying for it, the bowed flight, the arrival, and the claim window
// that hands it over at level 3.
#include "tests/fail/FailFixture.h"
#include "tools/script/PressCommand.h"

using cbx::game::gameControllerScript;
using cbx::game::propellerScript;

namespace fail_test {
namespace {

// Tests of the power-up run from a press to the landing, on a level whose coins and stored count
// each test picks. A press spends a stored propeller or 40 coins, reports one event and launches
// at a container, and the tests then step frames until the flight ends. Results are read from the
// saved prefs, the coin balance, the recorded analytics and the board's cells. The board must be
// laid out before the press, because a press with no container to aim at spends nothing. The
// parameterised fixtures below build on this one.
class Propeller : public FailFixture {
  protected:
    void press() { game().propellerPowerUp(); }
    std::size_t powerupEvents() { return analytics->named("powerup_used").size(); }
    // Runs until no propeller is left (or the limit passes).
    void flyOut(double limit = 6.0) {
        // The limit counts from now on the engine's clock. Running into it is not a failure here,
        // so a test that needs the landing must check propellers().empty() itself.
        const double end = engine->time() + limit;
        while (!propellers().empty() && engine->time() < end)
            frame();
    }
};

TEST_F(Propeller, OneStoredPropellerIsUsedAndTheBuyLabelShows) {
    startLevel(kLevel6, 200.0f, 1);
    auto board = putQuiet({5, 12});
    press();
    EXPECT_EQ(prefs->getInt("propeller"), 0);
    EXPECT_EQ(text(game().propellerPowerUpText), "");
    EXPECT_TRUE(game().propellerBuyText->activeSelf());
    EXPECT_FLOAT_EQ(coins(), 200.0f);
    ASSERT_EQ(powerupEvents(), 1u);
    const auto e = analytics->named("powerup_used")[0];
    EXPECT_EQ(e["missionId"], "6");
    EXPECT_EQ(e["missionType"], "6");
    EXPECT_EQ(e["missionAttempt"], 0);
    EXPECT_EQ(e["powerupName"], "propeller");
    EXPECT_TRUE(game().propellerActive);
    ASSERT_EQ(propellers().size(), 1u);
    // Either container may be the target, so the test asks the propeller which one it took and
    // works out the cell from that: board[0] stands on 5, board[1] on 12. This has to be read
    // before the flight, since the propeller is gone afterwards.
    cbx::ObjectRef target = propellers()[0].get<propellerScript>()->container;
    const int cell = target == board[0] ? 5 : 12;
    flyOut();
    EXPECT_TRUE(propellers().empty());
    EXPECT_FALSE(target);
    EXPECT_TRUE(cellAt(cell).empty);
    EXPECT_FALSE(game().propellerActive);
    EXPECT_EQ(game().score, 0);
    EXPECT_TRUE(engine->find("propellerVfx")) << "no puff where the propeller arrived";
}

// Nothing to aim at: nothing is spent, nothing is sent and nothing flies; a player who could
// not pay at all is shown the shop, whatever the board holds.
TEST_F(Propeller, WithNothingOnTheBoardThePressSpendsAndDoesNothing) {
    struct Case {
        int propeller;
        float coin;
        bool shop;
    };
    // One stored propeller or exactly 40 coins could pay, so the press just does nothing. With 39
    // coins and none stored the shop opens instead.
    for (const Case c : {Case{1, 200.0f, false}, Case{0, 40.0f, false}, Case{0, 39.0f, true}}) {
        SCOPED_TRACE(std::to_string(c.propeller) + " stored, " + std::to_string(c.coin) + " coins");
        startLevel(kLevel6, c.coin, c.propeller);
        // Drops the lines logged so far, so that the count below covers this press alone.
        engine->log().takeNew();
        press();
        EXPECT_EQ(powerupEvents(), 0u);
        EXPECT_EQ(prefs->getInt("propeller"), c.propeller);
        EXPECT_FLOAT_EQ(coins(), c.coin);
        EXPECT_TRUE(propellers().empty());
        EXPECT_FALSE(game().propellerActive);
        frame(30); // the shop page slides in
        EXPECT_EQ(shopInView(), c.shop);
        const auto lines = engine->log().takeNew();
        // The line is expected only from a player who could pay. One sent to the shop never gets
        // as far as the search for a target.
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "propeller: no container on the board to aim at; nothing spent"),
                  c.shop ? 0 : 1);
    }
}

// The balance before the press, whether that press launches a propeller, and the balance it
// leaves: 40 less after a purchase, unchanged after a refusal.
struct BuyCase {
    float coin;
    bool flies;
    float coinAfter;
};
// Names the case in the test list (the bytes of a struct with padding change from build to build).
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.coin << " coins"; }

class BuyPropeller : public Propeller, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyPropeller, WithNoneStoredFortyCoinsBuyOne) {
    const BuyCase c = GetParam();
    startLevel(kLevel6, c.coin, 0);
    putQuiet({5});
    press();
    EXPECT_FLOAT_EQ(coins(), c.coinAfter);
    EXPECT_EQ(text(game().coinMainText), gameControllerScript::coinText(c.coinAfter));
    EXPECT_EQ(prefs->getInt("propeller"), 0);
    EXPECT_EQ(propellers().size(), c.flies ? 1u : 0u);
    EXPECT_EQ(powerupEvents(), c.flies ? 1u : 0u);
    EXPECT_EQ(shopInView(), !c.flies);
    EXPECT_TRUE(game().propellerBuyText->activeSelf());
}

// The first two balances sit on either side of the price: 40 buys and leaves 0, while 39 is
// refused and stays 39.
INSTANTIATE_TEST_SUITE_P(Balances, BuyPropeller,
                         ::testing::Values(BuyCase{40.0f, true, 0.0f}, BuyCase{39.0f, false, 39.0f},
                                           BuyCase{0.0f, false, 0.0f}));

TEST_F(Propeller, APressDuringAFlightDoesNothing) {
    // The first press uses the stored propeller and leaves 40 coins, just enough for another. If a
    // press during the flight got through, it would show as a balance of 0.
    startLevel(kLevel6, 40.0f, 1);
    // One of the three goes with the first flight, so the press after the landing still has
    // something to aim at.
    putQuiet({5, 6, 7});
    press();
    frame(5);
    press();
    game().propellerPowerUp();
    EXPECT_EQ(prefs->getInt("propeller"), 0);
    EXPECT_FLOAT_EQ(coins(), 40.0f);
    EXPECT_EQ(propellers().size(), 1u);
    EXPECT_EQ(powerupEvents(), 1u);
    flyOut();
    // Landed: the next press buys one with the 40 coins.
    press();
    EXPECT_FLOAT_EQ(coins(), 0.0f);
    EXPECT_EQ(propellers().size(), 1u);
}

// A target z and the curveLimit expected for it. A negative limit means that propellerSet must
// leave the prefab's own value in place.
struct CurveCase {
    float z;
    float curveLimit;
};
void PrintTo(const CurveCase& c, std::ostream* os) { *os << "z " << c.z; }

class Curve : public Propeller, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(Curve, TheBowIsChosenFromTheTargetsZ) {
    startLevel(kLevel6);
    const CurveCase c = GetParam();
    const cbx::Vec3 launch = game().propellerPlace->position();
    cbx::ObjectRef made = engine->instantiate(game().propellerPrefab, launch);
    auto& p = *made.get<propellerScript>();
    // Read before propellerSet runs, because that call may overwrite it.
    const float templateLimit = p.curveLimit;
    // propellerSet works from the target, so the target must be filled in first. It raises y by
    // 0.5 (0.44 becomes 0.94), takes half the z distance from the launch point as halfZ, and picks
    // the side of the bow by comparing the two x values.
    p.target = {1.0f, 0.44f, c.z};
    p.propellerSet();
    EXPECT_FLOAT_EQ(p.target.y, 0.94f);
    EXPECT_FLOAT_EQ(p.curveLimit, c.curveLimit < 0 ? templateLimit : c.curveLimit);
    EXPECT_FLOAT_EQ(p.halfZ, (c.z - launch.z) * 0.5f);
    EXPECT_FLOAT_EQ(p.curveMultiplier, 1.0f > launch.x ? -1.0f : 1.0f);
}

// The limit shrinks as z falls, from 0.45 at 4.5 to 0.02 at -4. The last case, -5, lies beyond the
// lowest band and so keeps the prefab's limit.
INSTANTIATE_TEST_SUITE_P(TargetZ, Curve,
                         ::testing::Values(CurveCase{4.5f, 0.45f}, CurveCase{2.5f, 0.35f},
                                           CurveCase{0.0f, 0.25f}, CurveCase{-2.0f, 0.08f},
                                           CurveCase{-4.0f, 0.02f}, CurveCase{-5.0f, -1.0f}));

TEST_F(Propeller, TheFlightBowsAwayAndSpeedsUpInItsSecondHalf) {
    startLevel(kLevel6);
    auto board = putQuiet({3}); // right of the launch point: the bow starts toward smaller x
    // Launching by hand skips the payment and the choice of a target, so failCont has to name the
    // container to fly at beforehand.
    game().failCont = board[0];
    game().propellerLaunch();
    auto& p = *game().propellerSummoned.get<propellerScript>();
    const cbx::Vec3 start = p.object().position();
    frame(3);
    // At 0.15 a frame, three frames straight along x would cover 0.45. Staying short of that shows
    // the path is bowed, while the speed is still the starting one.
    EXPECT_LT(p.object().position().x, start.x + 0.15f * 3);
    EXPECT_FLOAT_EQ(p.speed, 0.15f);
    cbx::ObjectRef ref = game().propellerSummoned;
    bool sawStraight = false;
    // The loop tests ref before each use of p, because p refers into an object that is destroyed
    // on arrival. The 600 frames only bound a flight that never lands.
    for (int i = 0; i < 600 && ref; ++i) {
        if (p.flyingStraight() && !sawStraight) {
            sawStraight = true;
            EXPECT_GT(p.speed, 0.15f);
        }
        frame();
    }
    EXPECT_FALSE(ref) << "the propeller never arrived";
    EXPECT_FALSE(board[0]);
}

TEST_F(Propeller, RemovingTheExaminedContainerReleasesTheQueue) {
    startLevel(kLevel6);
    auto board = putQuiet({5, 6});
    put(1, one(0, 4)); // colour 0 beside cell 5's colour 0: the examination has work
    frame();
    game().addToCheckList(board[0]);
    game().addToCheckList(board[1]);
    // Calling check directly starts the examination at once, so the container is removed while
    // checkingActive is still set.
    cs(board[0]).check();
    ASSERT_TRUE(game().checkingActive);
    // The hit must clear checkingActive and free the cell itself, within the call. Otherwise the
    // queue would wait on a container that no longer exists. The object goes by the next frame.
    cs(board[0]).propellerHit();
    EXPECT_FALSE(game().checkingActive);
    EXPECT_TRUE(cellAt(5).empty);
    frame();
    EXPECT_FALSE(board[0]);
    game().checkTheCheckList();
    // Either flag will do as a sign that the queue has moved on to the second container.
    EXPECT_TRUE(cs(board[1]).onCheck || game().checkingActive);
}

// The target leaves the board before the propeller gets there: it takes another container
// standing on a cell instead.
TEST_F(Propeller, ATargetGoneBeforeArrivalIsReplacedByAnotherOnTheBoard) {
    // Two are stored so that a retarget which wrongly paid again would leave 0 instead of 1.
    startLevel(kLevel6, 200.0f, 2);
    auto board = putQuiet({5, 6});
    press();
    ASSERT_EQ(propellers().size(), 1u);
    cbx::ObjectRef target = propellers()[0].get<propellerScript>()->container;
    cbx::ObjectRef other = target == board[0] ? board[1] : board[0];
    frame(3);
    cs(target).containerDestroy(); // as a burst ends
    flyOut();
    EXPECT_TRUE(propellers().empty());
    EXPECT_FALSE(other) << "the other container was not taken instead";
    EXPECT_FALSE(game().propellerActive);
    EXPECT_EQ(prefs->getInt("propeller"), 1) << "one propeller, one removal";
    EXPECT_FLOAT_EQ(coins(), 200.0f);
}

// With no container left on the board at its arrival, the flight's cost comes back, once.
TEST_F(Propeller, ATargetGoneWithNoneLeftGivesTheCostBack) {
    struct Case {
        int propeller;
        float coin;
        int propellerAfter;
        float coinAfter;
    };
    // The refund must come back in the form that was paid. With 1 stored and 10 coins the stored
    // one returns; with none stored, 45 coins drop to 5 and return to 45.
    for (const Case c : {Case{1, 10.0f, 1, 10.0f}, Case{0, 45.0f, 0, 45.0f}}) {
        SCOPED_TRACE(std::to_string(c.propeller) + " stored");
        startLevel(kLevel6, c.coin, c.propeller);
        auto board = putQuiet({5});
        press();
        ASSERT_EQ(propellers().size(), 1u);
        // Adding the two balances lets one check cover both ways of paying: 11 falls to 10, and 45
        // falls to 5.
        EXPECT_LT(prefs->getInt("propeller") + coins(), c.propeller + c.coin) << "paid";
        frame(3);
        cs(board[0]).containerDestroy();
        flyOut();
        // Extra frames after the flight, so that a second refund would have time to show.
        frame(60);
        EXPECT_TRUE(propellers().empty());
        EXPECT_FALSE(game().propellerActive);
        EXPECT_EQ(prefs->getInt("propeller"), c.propellerAfter);
        EXPECT_FLOAT_EQ(coins(), c.coinAfter);
        EXPECT_EQ(text(game().coinMainText), gameControllerScript::coinText(c.coinAfter));
        EXPECT_EQ(game().propellerBuyText->activeSelf(), c.propellerAfter < 1);
    }
}

// A container that has reached nine of one colour is bursting: a retargeted propeller passes
// it by, for another container or, with none, for the refund.
TEST_F(Propeller, ARetargetedPropellerNeverTakesABurstingContainer) {
    for (const bool quietOneLeft : {true, false}) {
        SCOPED_TRACE(quietOneLeft ? "a quiet container left" : "only the bursting one left");
        startLevel(kLevel6, 200.0f, 1);
        // One container is the target and one is marked as bursting, so only the three-container
        // board leaves a quiet one to take.
        auto board = putQuiet(quietOneLeft ? std::vector<int>{5, 6, 7} : std::vector<int>{5, 6});
        press();
        ASSERT_EQ(propellers().size(), 1u);
        cbx::ObjectRef target = propellers()[0].get<propellerScript>()->container;
        std::vector<cbx::ObjectRef> others;
        for (const auto& c : board)
            if (c != target)
                others.push_back(c);
        // Marked only after the press, so that the first choice of target is not affected and only
        // the retargeting has to pass it by.
        cs(others[0]).fullSame = true; // its ninth ball is on its way: it bursts
        frame(3);
        cs(target).containerDestroy();
        flyOut();
        EXPECT_TRUE(propellers().empty());
        EXPECT_TRUE(others[0]) << "the propeller took the bursting container";
        if (quietOneLeft) {
            // others[1] exists only on the three-container board, so it may be read in this branch
            // alone.
            EXPECT_FALSE(others[1]) << "the quiet container was not taken instead";
            EXPECT_EQ(prefs->getInt("propeller"), 0);
        } else {
            EXPECT_EQ(prefs->getInt("propeller"), 1) << "nothing removed, so nothing spent";
        }
        EXPECT_FALSE(game().propellerActive);
    }
}

TEST_F(Propeller, LevelThreeHandsThePropellerOverThroughTheClaimWindow) {
    startLevel(3);
    EXPECT_EQ(game().propellerPowerUpBut->localScale, cbx::Vec3(0.0f));
    // pressControl returns an error text, which is empty when the press worked. At scale zero the
    // button must refuse.
    EXPECT_FALSE(cbx::tools::pressControl(*engine, "propeller").empty())
        << "a hidden button was pressed";
    // The short steps pin down the timing. The window opens between 1.5 and 1.7 seconds after the
    // start; the button appears between 0.6 and 0.7 seconds after the claim, and the window has
    // closed by 1.95.
    runFor(1.5);
    EXPECT_FALSE(game().propellerClaimWindow->activeSelf());
    runFor(0.2);
    ASSERT_TRUE(game().propellerClaimWindow->activeSelf());
    ASSERT_TRUE(cbx::tools::pressControl(*engine, "claim").empty());
    EXPECT_EQ(game().propellerClaimWindow.get<cbx::Animator>()->state(), "propellerClaimAnim");
    runFor(0.6);
    EXPECT_EQ(game().propellerPowerUpBut->localScale, cbx::Vec3(0.0f));
    runFor(0.1);
    EXPECT_EQ(game().propellerPowerUpBut->localScale, cbx::Vec3(0.9f));
    EXPECT_TRUE(game().propellerClaimWindow->activeSelf());
    runFor(1.25);
    EXPECT_FALSE(game().propellerClaimWindow->activeSelf());
    EXPECT_EQ(prefs->getInt("propeller"), 2);
}

} // namespace
} // namespace fail_test
