// Animator flags, transitions, clip playback and events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"

using namespace cbx;

namespace {

// Runs an Animator inside a real Engine at a fixed step of a sixtieth of a second and checks its
// current state, the events that fired and the clip positions applied. The fixture's clips only
// record: events append a name and time to one list, playback appends its position to another.
// Tests register states and transitions first, then set flags or call play, advance frames and
// compare.
constexpr double kFrame = 1.0 / 60.0;

// The engine is declared first because both references below are initialised from it. Clips
// capture this fixture's address, so it must stay in place while they can run.
struct Fixture {
    Engine engine;
    Object& object = engine.createObject("ball");
    Animator& animator = object.add<Animator>();
    std::vector<std::string> fired;
    std::vector<float> applied;

    AnimClip clip(const std::string& name, double duration, bool loop,
                  std::vector<double> eventTimes) {
        AnimClip c;
        c.duration = duration;
        c.loop = loop;
        c.apply = [this](Object&, float t) { applied.push_back(t); };
        for (double at : eventTimes)
            c.events.push_back({at, [this, name, at](Object&) {
                                    // to_string gives six decimals, so four characters keep two:
                                    // 0.1 becomes 0.100000 and is recorded as 0.10.
                                    fired.push_back(name + "@" + std::to_string(at).substr(0, 4));
                                }});
        return c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(kFrame);
    }
};

} // namespace

TEST(Animator, SettingAFlagToTheValueItHoldsFiresNothing) {
    Fixture f;
    f.animator.addState("idle", f.clip("idle", 1.0, true, {}));
    f.animator.addState("burst", f.clip("burst", 0.5, false, {0.0}));
    f.animator.addTransition({"", "explode", true, "burst"});
    f.animator.defaultState = "idle";
    f.frames(1);
    EXPECT_EQ(f.animator.state(), "idle");

    f.animator.setBool("explode", false); // already false: no change
    EXPECT_EQ(f.animator.state(), "idle");
    f.animator.setBool("explode", true);
    EXPECT_EQ(f.animator.state(), "burst");
    f.frames(10);
    // The burst lasts 30 frames and is 10 in; a restart here would fire the event at 0.0 a second
    // time.
    f.animator.setBool("explode", true); // again: must not restart the burst
    f.frames(40);
    EXPECT_EQ(f.fired, (std::vector<std::string>{"burst@0.00"}));
    EXPECT_TRUE(f.animator.getBool("explode"));
    EXPECT_FALSE(f.animator.getBool("never-set"));
}

TEST(Animator, TransitionsFollowTheirFromStateAndValue) {
    Fixture f;
    for (const char* s : {"hidden", "shown", "second", "down"})
        f.animator.addState(s, f.clip(s, 0.2, false, {}));
    f.animator.addTransition({"shown", "secondWindow", true, "second"});
    // An empty from-state matches whatever state is current, here "second".
    f.animator.addTransition({"", "down", true, "down"});
    f.animator.addTransition({"hidden", "show", true, "shown"});
    f.animator.play("hidden");
    f.animator.setBool("secondWindow", true); // not from "hidden": stays
    EXPECT_EQ(f.animator.state(), "hidden");
    f.animator.setBool("show", true);
    EXPECT_EQ(f.animator.state(), "shown");
    // The flag has stayed true since "hidden", and entering "shown" did not act on it. Only a
    // change triggers a transition, so it must go false first.
    f.animator.setBool("secondWindow", false);
    f.animator.setBool("secondWindow", true);
    EXPECT_EQ(f.animator.state(), "second");
    f.animator.setBool("down", true);
    EXPECT_EQ(f.animator.state(), "down");
}

TEST(Animator, EventsFireOnceAtTheirTimeAndTheClipEndsOnOne) {
    Fixture f;
    // 0.25 s at speed 2: the event at 0.1 s of clip time falls due in the frame reaching it.
    f.animator.addState("pop", f.clip("pop", 0.25, false, {0.1, 0.25}));
    f.animator.speed = 2.0f;
    f.frames(1); // start-up
    f.animator.play("pop");
    f.frames(2); // clip time 2/30 = 0.067
    EXPECT_TRUE(f.fired.empty());
    f.frames(2); // 0.1 (within rounding) and 0.133: due in one of them, never in both
    EXPECT_EQ(f.fired, (std::vector<std::string>{"pop@0.10"}));
    // Each frame adds 1/30 s of clip time, so the eighth since play passes 0.25; time is held
    // there and position 1 applied.
    f.frames(10);
    EXPECT_EQ(f.fired, (std::vector<std::string>{"pop@0.10", "pop@0.25"}));
    EXPECT_FLOAT_EQ(f.applied.back(), 1.0f);
    EXPECT_DOUBLE_EQ(f.animator.stateTime(), 0.25);
    const std::size_t appliedCount = f.applied.size();
    f.frames(5); // a finished clip stays where it ended
    EXPECT_EQ(f.applied.size(), appliedCount);

    f.animator.play("pop"); // playing again starts from the beginning
    EXPECT_DOUBLE_EQ(f.animator.stateTime(), 0.0);
    // 20 frames cover 0.667 s of clip time, so both events fire once more: 2 + 2.
    f.frames(20);
    EXPECT_EQ(f.fired.size(), 4u);
}

TEST(Animator, LoopingClipsWrapAndFireOncePerPass) {
    Fixture f;
    f.animator.addState("spin", f.clip("spin", 0.5, true, {0.0, 0.3}));
    f.animator.defaultState = "spin";
    // Passes begin at 0, 0.5 and 1.0 s, so the event at 0.0 fires three times and the one at 0.3
    // twice.
    f.frames(61); // the clip plays from the first frame on: 1.017 s, a little over two passes
    EXPECT_EQ(f.fired, (std::vector<std::string>{"spin@0.00", "spin@0.30", "spin@0.00", "spin@0.30",
                                                 "spin@0.00"}));
    for (float t : f.applied) {
        // A looping clip wraps to 0 and never applies 1, where a one-shot clip ends.
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, 1.0f);
    }
}

TEST(Animator, UnknownStateIsLoggedAndIgnored) {
    Fixture f;
    f.animator.addState("idle", f.clip("idle", 1.0, false, {}));
    f.animator.play("idle");
    f.animator.play("missing");
    EXPECT_EQ(f.animator.state(), "idle");
    bool logged = false;
    for (const std::string& line : f.engine.log().lines())
        logged = logged || line.find("Animator: no state named \"missing\"") != std::string::npos;
    EXPECT_TRUE(logged);
}
