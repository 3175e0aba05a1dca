// The real-time hosts' clock: whole frames of 1/60 s, the rest carried to the next step, a long
// gap counted as a short one, and no frames for the time a hidden page was away.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/host/common/FramePacer.h"

namespace {

using cbx::host::FramePacer;

TEST(FramePacer, StepsWholeFramesAndCarriesTheRest) {
    struct Case {
        const char* name;
        std::vector<double> times; // seconds of each step after the start at 0
        std::vector<int> frames;   // frames each step runs
    };
    const Case cases[] = {
        {"a frame a step", {1.0 / 60, 2.0 / 60, 3.0 / 60}, {1, 1, 1}},
        {"half frames add up",
         {0.5 / 60, 1.0 / 60 + 1e-9, 1.5 / 60, 2.0 / 60 + 1e-9},
         {0, 1, 0, 1}},
        {"a long stall counts as 0.1 s", {5.0, 5.0 + 1.5 / 60}, {6, 1}},
        {"a clock going back owes nothing", {1.0 / 60 + 1e-9, 0.0, 1.0 / 60 + 1e-9}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        cbx::Engine engine;
        FramePacer pacer(0.0);
        std::vector<int> ran;
        for (double t : c.times)
            ran.push_back(pacer.step(engine, t));
        EXPECT_EQ(ran, c.frames) << c.name;
    }
}

TEST(FramePacer, RunsTheEngineOneFixedFrameAtATime) {
    cbx::Engine engine;
    FramePacer pacer(10.0);
    EXPECT_EQ(pacer.step(engine, 10.0 + 3.5 / 60), 3);
    EXPECT_EQ(engine.frameCount(), 3);
    EXPECT_NEAR(engine.time(), 3.0 / 60, 1e-6);
}

TEST(FramePacer, ARestartDoesNotOweTheTimeAway) {
    cbx::Engine engine;
    FramePacer pacer(0.0);
    EXPECT_EQ(pacer.step(engine, 1.0 / 60 + 1e-9), 1);
    pacer.restart(60.0); // shown again a minute later
    EXPECT_EQ(pacer.step(engine, 60.0 + 0.5 / 60), 0);
    EXPECT_EQ(pacer.step(engine, 60.0 + 1.0 / 60 + 1e-9), 1);
}

} // namespace
