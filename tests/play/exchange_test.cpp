// Two two-colour containers that would pass the same balls back and forth for good: a neighbour
// that holds none of their shared colour keeps the first claim in both importance lists, so each
// one's fill takes everything the other holds of it. Once an examination is about to start on a
// board seen before, the queue is emptied and the board rests; until then the checker must take
// the balls on their glides for what they are.
#include "tests/play/PlayFixture.h"

using cbx::game::ballScript;

namespace play_test {
namespace {

class Exchange : public PlayFixture {
  protected:
    // Cells 5 and 6 side by side, cell 9 below cell 5: each container is a neighbour of the
    // other two.
    void layOut() {
        claimHolder = put(5, two(1, 0, 0, 2)); // colour 1 first, none of it left
        left = put(9, two(2, 2, 1, 7));
        right = put(6, two(1, 1, 5, 2));
    }
    cbx::ObjectRef claimHolder, left, right;
};

TEST_F(Exchange, SixBallsSwapUntilTheBoardRepeatsThenItRests) {
    layOut();
    cs(right).check();
    int toRight = 0, toLeft = 0, glidingFrames = 0, restFrame = -1;
    int rightHeld = cs(right).firstColorCount;
    int cuts = 0;
    const std::string cut = "examinations repeat a board seen since the last landing: the queue "
                            "is emptied and the board rests";
    for (int f = 0; f < 20 * 60; ++f) {
        frame();
        cuts += countOf(newLog(), cut);
        ASSERT_TRUE(left && right && claimHolder);
        const int now = cs(right).firstColorCount;
        if (now > rightHeld)
            ++toRight;
        if (now < rightHeld)
            ++toLeft;
        rightHeld = now;
        for (const auto& object : engine.objects())
            if (auto* ball = object->get<ballScript>(); ball && ball->moveToTarget) {
                ++glidingFrames;
                break;
            }
        for (const auto& fault : cbx::scene::boardFaults(engine))
            ADD_FAILURE() << "at " << engine.time() << " s: " << fault;
        if (restFrame < 0 && cbx::scene::atRest(engine))
            restFrame = f;
        if (restFrame >= 0) {
            EXPECT_TRUE(cbx::scene::atRest(engine)) << "at rest once, at rest for good";
        }
    }
    // Six each way at least once, then the repeat is seen and the board rests within seconds.
    EXPECT_GE(toRight, 6);
    EXPECT_GE(toLeft, 6);
    EXPECT_GT(glidingFrames, 0);
    ASSERT_GE(restFrame, 0) << "the board never rested";
    EXPECT_LT(restFrame, 10 * 60);
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(cs(claimHolder).firstColorCount, 0);
    EXPECT_EQ(cs(claimHolder).secondColorCount, 2);
    EXPECT_EQ(total(left) + total(right), 12);
    EXPECT_EQ(cs(left).firstColorCount, 2);
    EXPECT_EQ(cs(right).secondColorCount, 2);
}

// A ball at rest off its anchor, or on a glide that ends elsewhere, is still a fault.
TEST_F(Exchange, CheckerStillCatchesABallThatWillNotEndOnItsSlot) {
    struct Case {
        bool gliding;
        const char* fault;
    };
    const Case cases[] = {
        {false, "PUT 9 slot 0 holds a ball away from the slot"},
        {true, "PUT 9 slot 0 holds a ball gliding elsewhere"},
    };
    auto lone = put(9, two(2, 2, 1, 7));
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        cbx::Object& ballObject = *cs(lone).balls[0];
        auto& ball = *ballObject.get<ballScript>();
        const cbx::Vec3 anchor = cs(lone).ballPlaces[0]->position();
        const cbx::Vec3 off = anchor + cbx::Vec3(0.1f, 0.0f, 0.0f);
        ball.moveToTarget = c.gliding;
        ball.targetVector = c.gliding ? off : anchor;
        ballObject.setPosition(c.gliding ? anchor + cbx::Vec3(0.5f, 0.0f, 0.0f) : off);
        auto faults = cbx::scene::boardFaults(engine);
        EXPECT_EQ(faults, std::vector<std::string>{c.fault});

        // Headed for its own anchor, the same ball is sound wherever it is on the way.
        ball.moveToTarget = true;
        ball.targetVector = anchor;
        EXPECT_TRUE(cbx::scene::boardFaults(engine).empty());
        ball.moveToTarget = false;
        ballObject.setPosition(anchor);
    }
}

} // namespace
} // namespace play_test
