// A full container bursts ball by ball, scores nine and leaves its cell.
#include "platform/engine/Animator.h"
#include "tests/play/PlayFixture.h"

using cbx::game::ballScript;

namespace play_test {
namespace {

class Completion : public PlayFixture {};

// Slot i starts its burst 0.05 s after slot i - 1: slot 0 at the call itself, slot 8 at 0.40 s,
// and the container goes 0.25 s after that.
TEST_F(Completion, BurstsInSlotOrderAndIsGoneAtSixtyFiveHundredths) {
    auto full = put(10, one(3, 9));
    // Copied first, because the container and its slots are gone before the loop ends.
    std::vector<cbx::ObjectRef> balls = cs(full).balls;
    const double t0 = engine.time();
    cs(full).containerFUll();
    std::vector<double> burstAt(9, -1.0);
    double goneAt = -1;
    for (int f = 0; f < 60 && goneAt < 0; ++f) {
        // Sampled before the frame runs, so slot 0 has to be flagged by the call itself to count
        // as 0 s.
        for (int i = 0; i < 9; ++i) {
            auto* animator = balls[i] ? balls[i]->get<cbx::Animator>() : nullptr;
            if (animator && burstAt[i] < 0 && animator->getBool("ballExplode"))
                burstAt[i] = engine.time();
        }
        if (burstAt[8] >= 0 && balls[8]) {
            EXPECT_TRUE(balls[8].get<ballScript>()->contDestroyBall);
        }
        for (int i = 0; i < 8; ++i) {
            if (balls[i]) {
                EXPECT_FALSE(balls[i].get<ballScript>()->contDestroyBall);
            }
        }
        frame();
        if (!full)
            goneAt = engine.time();
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(burstAt[i] - t0, 0.05 * i, 1e-6) << "slot " << i;
    EXPECT_NEAR(goneAt - t0, 0.65, 1e-6);
    EXPECT_TRUE(cellAt(10).empty);
    EXPECT_EQ(haptics->count(cbx::services::HapticPreset::SoftImpact), 9);
    settle();
    EXPECT_EQ(game().score, 9);
}

TEST_F(Completion, RemovingTheExaminedContainerReleasesTheQueue) {
    auto r = put(5, one(0, 1));
    put(6, one(1, 1));
    cs(r).check();
    EXPECT_TRUE(game().checkingActive);
    cs(r).containerDestroy();
    // The flag and the cell are released within the call, while the object itself is only required
    // to be gone a frame later.
    EXPECT_FALSE(game().checkingActive);
    EXPECT_TRUE(cellAt(5).empty);
    frame();
    EXPECT_FALSE(r);
}

} // namespace
} // namespace play_test
