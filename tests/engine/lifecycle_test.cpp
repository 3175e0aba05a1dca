// Start-up order, clones, activation and end-of-frame destruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

using namespace cbx;

namespace {

// One frame at 60 per second, so a delay in seconds times 60 gives the frame a test expects.
constexpr double kFrame = 1.0 / 60.0;

// The log that all recorders of a test write to, in the order things happen. Recorders hold it by
// reference, so each test declares it before its Engine, which is then destroyed first.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    bool has(const std::string& s) const {
        for (const auto& l : lines)
            if (l == s)
                return true;
        return false;
    }
    // A line that was never logged gives lines.size(), which is past every real index. In a check
    // that one line comes before another, a missing first line therefore fails.
    std::size_t index(const std::string& s) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s)
                return i;
        return lines.size();
    }
};

// Logs each callback under the name of its object and then runs the hook a test may have set. The
// line is added before the hook runs, so whatever the hook causes appears after it in the journal.
// Hooks left empty are skipped.
class Recorder : public Component {
  public:
    explicit Recorder(Journal& j) : journal(j) {}
    Journal& journal;
    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onFixed;
    void awake() override {
        journal.add("awake " + name());
        if (onAwake)
            onAwake(*this);
    }
    void start() override {
        journal.add("start " + name());
        if (onStart)
            onStart(*this);
    }
    void update() override {
        journal.add("update " + name());
        if (onUpdate)
            onUpdate(*this);
    }
    void fixedUpdate() override {
        journal.add("fixed " + name());
        if (onFixed)
            onFixed(*this);
    }
};

// The builder runs later, once per clone, so it copies the name but refers to the journal, which
// must outlive the prefab. The root's turn of 0.5 radians is there for the clone test to find
// again, and the child shows that callbacks reach below the root.
Prefab recorderPrefab(Journal& journal, const std::string& name) {
    return Prefab{name, [&journal, name](Engine& e) -> Object& {
                      Object& root = e.createObject(name);
                      root.localRotation = glm::angleAxis(0.5f, Vec3(0, 1, 0));
                      root.add<Recorder>(journal);
                      e.createObject(name + "-child", root.ref()).add<Recorder>(journal);
                      return root;
                  }};
}

TEST(Lifecycle, EveryAwakeOfTheSceneComesBeforeAnyStart) {
    Journal j;
    Engine engine;
    engine.registerScene("s", [&](Engine& e) {
        e.createObject("a").add<Recorder>(j);
        Object& hidden = e.createObject("hidden");
        hidden.add<Recorder>(j);
        // Switched off while the scene is being built, so this object gets no awake of its own
        // until the hook of b turns it on.
        hidden.setActive(false);
        // The objects are a, hidden and b in that order, so index 1 in the hook is hidden. It is
        // activated while the awakes are still running.
        auto& b = e.createObject("b").add<Recorder>(j);
        // An object activated during the first phase gets both callbacks in the
        // same phases.
        b.onAwake = [](Recorder& r) { r.engine().objects()[1]->setActive(true); };
    });
    engine.loadSceneNow("s");
    // Three awakes and three starts. The count is asserted because the loops below index the lines
    // directly.
    ASSERT_EQ(j.lines.size(), 6u);
    // rfind with position 0 matches only at the start of the line, so this asks whether the line
    // begins with "awake".
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(j.lines[i].rfind("awake", 0), 0u) << j.lines[i];
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(j.lines[i].rfind("start", 0), 0u) << j.lines[i];
    EXPECT_TRUE(j.has("start hidden"));
}

// A component whose object is switched off between its awake and its start waits to start;
// once its object is active again (by its own flag or by a new parent) it starts and then
// ticks in the order the components were added, ahead of those added after it.
TEST(Lifecycle, AComponentStartedLateTicksInTheOrderItWasAdded) {
    Journal j;
    Engine engine;
    engine.registerScene("s", [&](Engine& e) {
        e.createObject("first").add<Recorder>(j);
        e.createObject("second").add<Recorder>(j);
        auto& third = e.createObject("third").add<Recorder>(j);
        // By the time third awakes, first has had its awake but not its start, so switching it off
        // here leaves it waiting between the two.
        third.onAwake = [](Recorder& r) { r.engine().objects()[0]->setActive(false); };
        e.createObject("shelf").setActive(false);
    });
    engine.loadSceneNow("s");
    EXPECT_TRUE(j.has("awake first"));
    EXPECT_FALSE(j.has("start first"));
    // Objects are looked up by creation order: first is 0, second 1, third 2 and shelf 3.
    Object& first = *engine.objects()[0];
    Object& second = *engine.objects()[1];
    Object& shelf = *engine.objects()[3];
    // A frame exactly as long as a physics tick gives one fixedUpdate and one update for each
    // ticking component, so the journal can be compared as a whole.
    const double tick = Engine::kFixedDeltaTime; // one physics tick per frame
    j.lines.clear();
    engine.frame(tick);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"fixed second", "fixed third", "update second",
                                                 "update third"}));

    second.setParent(shelf.ref()); // under an inactive parent: it stops ticking
    first.setActive(true);
    j.lines.clear();
    engine.frame(tick);
    // The late start comes at the head of the frame, before any tick. After it first ticks ahead
    // of third although it started later, and second is silent under the inactive shelf.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"start first", "fixed first", "fixed third",
                                                 "update first", "update third"}));
    second.setParent({}); // back at the root, active again
    j.lines.clear();
    engine.frame(tick);
    // Coming back does not start second again, and it returns to its old place between first and
    // third.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"fixed first", "fixed second", "fixed third",
                                                 "update first", "update second", "update third"}));
}

TEST(Lifecycle, CloneAwakesInsideTheCallAndStartsAfterItBeforeItsFirstTick) {
    Journal j;
    Engine engine;
    Prefab prefab = recorderPrefab(j, "clone");
    // Declared outside the scene builder because the hook refers to it while frames run, long
    // after the builder has returned.
    ObjectRef made;
    engine.registerScene("s", [&](Engine& e) {
        auto& maker = e.createObject("maker").add<Recorder>(j);
        maker.onFixed = [&](Recorder& r) {
            // Keeps later physics ticks from making more clones.
            if (made)
                return;
            made = r.engine().instantiate(prefab, Vec3(1, 2, 3));
            j.add("returned");
            // Stands for a caller filling in the clone's fields once instantiate has returned. The
            // checks below need this line between the clone's awake and its start.
            made.get<Recorder>()->journal.add("fields set");
        };
    });
    engine.loadSceneNow("s");
    // A frame of 1/60 s is shorter than the physics tick of 1/50 s, so one frame alone may bring
    // no tick. Two cover about 0.033 s, enough for the hook to run.
    engine.frame(kFrame);
    engine.frame(kFrame);
    ASSERT_TRUE(made);
    EXPECT_LT(j.index("awake clone"), j.index("returned"));
    EXPECT_LT(j.index("awake clone-child"), j.index("returned"));
    EXPECT_LT(j.index("fields set"), j.index("start clone"));
    EXPECT_LT(j.index("start clone"), j.index("update clone"));
    // The position passed to instantiate is used for the root, while its rotation comes from the
    // prefab's builder.
    EXPECT_EQ(made->position(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(glm::angle(made->rotation()),
                    0.5f); // the template's own rotation
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesReferences) {
    Journal j;
    Engine engine;
    // Slot 1 is never filled. It serves below as the plain empty reference that a reference to a
    // destroyed object is compared with.
    std::vector<ObjectRef> slots(3);
    ObjectRef parent;
    engine.registerScene("s", [&](Engine& e) {
        Object& p = e.createObject("p");
        p.tag = "t";
        e.createObject("kid", p.ref());
        parent = p.ref();
        slots[0] = p.ref();
        slots[2] = e.createObject("other").ref();
    });
    engine.loadSceneNow("s");
    // The kid was created right after p, so it is object 1. The reference is taken before the
    // destroy to see it go empty along with the parent.
    ObjectRef kid = ObjectRef(engine.objects()[1]);
    // Only marks the object: until the frame ends the reference holds and find still returns it.
    engine.destroy(parent);
    EXPECT_TRUE(parent); // still there until the frame ends
    EXPECT_EQ(engine.find("p"), parent);
    engine.frame(kFrame);
    EXPECT_FALSE(parent);
    EXPECT_FALSE(kid); // children leave with their parent
    EXPECT_EQ(slots.size(), 3u);
    EXPECT_TRUE(slots[0] == nullptr);
    EXPECT_TRUE(slots[0] == slots[1]); // a gone object compares equal to an empty slot
    EXPECT_TRUE(slots[2]);
    EXPECT_TRUE(engine.findAllWithTag("t").empty());
}

// findAllWithTag reads a list kept up to date by tag assignments and removals: after every
// step it must give what a walk over all objects gives.
TEST(Lifecycle, FindAllWithTagFollowsTagChangesActivityAndRemovals) {
    Engine engine;
    // The slow but plain answer: visits every object and keeps those with the tag that are active
    // through all their parents.
    auto walk = [&](std::string_view tag) {
        std::vector<std::string> names;
        for (const auto& entry : engine.objects())
            if (entry->tag == tag && entry->activeInHierarchy())
                names.push_back(entry->name);
        return names;
    };
    // The names are kept in the order returned, so the comparison with walk checks the order as
    // well as the members.
    auto found = [&](std::string_view tag) {
        std::vector<std::string> names;
        for (const auto& ref : engine.findAllWithTag(tag))
            names.push_back(ref->name);
        return names;
    };
    std::vector<ObjectRef> made;
    engine.registerScene("s", [&](Engine& e) {
        for (const char* name : {"a", "b", "c", "d", "e"})
            made.push_back(e.createObject(name).ref());
        made[0]->tag = "x";
        made[3]->tag = "x";
        made[1]->tag = "y";
    });
    engine.loadSceneNow("s");
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps build on each other, starting from a and d tagged x and b tagged y. Tagging c late
    // must put it between a and d, not at the end. After the retagging and clearing that follow, x
    // holds only c and y holds a, b and e once e has copied b's tag.
    const Step steps[] = {
        {"as built", [] {}},
        {"tagged late, listed in creation order", [&] { made[2]->tag = "x"; }},
        {"retagged", [&] { made[0]->tag = "y"; }},
        {"same tag again", [&] { made[0]->tag = "y"; }},
        {"tag cleared", [&] { made[3]->tag = ""; }},
        {"copied from another object's tag", [&] { made[4]->tag = made[1]->tag; }},
        {"inactive", [&] { made[1]->setActive(false); }},
        {"active again", [&] { made[1]->setActive(true); }},
        {"child of a destroyed parent, tagged while leaving",
         [&] {
             // c leaves with its new parent e at the end of the frame. Until then both are still
             // listed, so the new tag must be followed even on an object about to go.
             made[2]->setParent(made[4]);
             engine.destroy(made[4]);
             made[2]->tag = "y";
         }},
        {"after the frame", [&] { engine.frame(kFrame); }},
        {"made outside the build", [&] { engine.createObject("f").tag = "x"; }},
    };
    for (const Step& step : steps) {
        step.act();
        // The empty tag is asked for too, which covers the objects that have no tag or lost
        // theirs.
        for (const char* tag : {"x", "y", ""})
            EXPECT_EQ(found(tag), walk(tag)) << step.what << ", tag '" << tag << "'";
    }
    // c and e were destroyed and f is tagged x, which leaves a and b.
    EXPECT_EQ(found("y"), (std::vector<std::string>{"a", "b"}));
    engine.unloadScene();
    // f was made after the scene was built and still goes when the scene is unloaded.
    EXPECT_TRUE(found("x").empty());
}

TEST(Lifecycle, DelayedDestroyLeavesOnTheFirstFrameWhoseTimeReachesTheMark) {
    Engine engine;
    engine.registerScene("s", [](Engine& e) { e.createObject("x"); });
    engine.loadSceneNow("s");
    ObjectRef x = engine.find("x");
    engine.destroy(x, 0.2); // 12 frames at 60 per second
    // Eleven frames make about 0.183 s, short of the mark. The twelfth reaches 0.2 s, and the
    // rounding of twelve added sixtieths must not push the removal to a thirteenth.
    for (int f = 1; f <= 11; ++f) {
        engine.frame(kFrame);
        EXPECT_TRUE(x) << "frame " << f;
    }
    engine.frame(kFrame);
    EXPECT_FALSE(x);
}

// Notes the frame on which each part of its routine runs: once on starting and once after each
// wait. The routine uses the component's own fields, so it must not run on after the component is
// gone.
class Stepper : public Component {
  public:
    std::vector<std::int64_t> resumedAt;
    bool finished = false;
    Routine run(double first, double second) {
        resumedAt.push_back(engine().frameCount());
        co_await wait(first);
        resumedAt.push_back(engine().frameCount());
        co_await wait(second);
        resumedAt.push_back(engine().frameCount());
        finished = true;
    }
};

TEST(Routines, WaitsResumeOnTheRightFrame) {
    struct Case {
        double first, second;
        std::vector<std::int64_t> frames;
    };
    const Case cases[] = {
        {0.0, 0.0, {0, 1, 2}},    // wait(0) means the next frame
        {0.05, 0.05, {0, 3, 6}},  // 0.05 s is exactly three frames at 60 per second
        {0.2, 0.05, {0, 12, 15}}, // 0.2 s then 0.05 s
        {0.04, 0.0, {0, 3, 4}},   // a mark between frames resumes on the frame after it
    };
    for (const Case& c : cases) {
        // A new engine for each case, so that frame numbers count from 0.
        Engine engine;
        Stepper* s = nullptr;
        engine.registerScene("s", [&](Engine& e) { s = &e.createObject("s").add<Stepper>(); });
        engine.loadSceneNow("s");
        s->startRoutine(s->run(c.first, c.second));
        // Checked before any frame has run: the body must already have gone as far as its first
        // wait.
        EXPECT_EQ(s->resumedAt.size(), 1u) << "the first step runs inside the start call";
        // Twenty frames go past the latest expected one, 15, so a resume that came too often would
        // show as an extra entry.
        for (int f = 0; f < 20; ++f)
            engine.frame(kFrame);
        EXPECT_EQ(s->resumedAt, c.frames) << c.first << " " << c.second;
        EXPECT_TRUE(s->finished);
        // A finished routine is dropped by the engine, not kept until its object goes.
        EXPECT_EQ(engine.routineCount(), 0u);
    }
}

TEST(Routines, EndWithTheirObjectAndDelayedCallsToo) {
    Engine engine;
    Stepper* s = nullptr;
    int calls = 0;
    engine.registerScene("s", [&](Engine& e) { s = &e.createObject("s").add<Stepper>(); });
    engine.loadSceneNow("s");
    // Neither the wait of 1 s nor the delayed call at 0.5 s is due within the two frames below, so
    // both are pending when the object is destroyed.
    s->startRoutine(s->run(1.0, 1.0));
    s->invoke([&] { ++calls; }, 0.5);
    // Taken before the destroy, because s is a plain pointer and may not be used once the
    // component is gone. The reference can still be asked afterwards.
    ObjectRef ref = s->objectRef();
    engine.frame(kFrame);
    engine.destroy(ref);
    engine.frame(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.routineCount(), 0u);
    // 120 frames are two seconds, well past the 0.5 s at which the call would have come.
    for (int f = 0; f < 120; ++f)
        engine.frame(kFrame);
    EXPECT_EQ(calls, 0);
}

TEST(Routines, AwaitAnAsynchronousOperation) {
    Engine engine;
    struct Waiter : Component {
        Async<int> op;
        // Starts at -1, a value the operation never gives, so the check after the first frame
        // shows that the routine is still waiting.
        int got = -1;
        Routine run() { got = co_await op; }
    };
    Waiter* w = nullptr;
    engine.registerScene("s", [&](Engine& e) { w = &e.createObject("w").add<Waiter>(); });
    engine.loadSceneNow("s");
    w->startRoutine(w->run());
    engine.frame(kFrame);
    EXPECT_EQ(w->got, -1);
    // Completing hands over the value; the routine has picked it up by the end of the next frame.
    w->op.complete(7);
    engine.frame(kFrame);
    EXPECT_EQ(w->got, 7);
}

// A routine that awaits nested ones: the steps log where they ran and on which frame.
class Nester : public Component {
  public:
    std::vector<std::string> trace;
    int depthLeft = 0;
    // Adds the frame number to each step, so a trace shows both the order of the steps and whether
    // they shared a frame.
    void note(const std::string& what) {
        trace.push_back(what + "@" + std::to_string(engine().frameCount()));
    }
    Routine inner(double pause) {
        note("inner");
        co_await wait(pause);
        note("inner end");
    }
    Routine quick() {
        note("quick"); // ends without a wait: the caller goes on in the same step
        co_return;
    }
    // Calls itself until depthLeft runs out and waits one frame at each level only after the
    // deeper call has ended. With depthLeft at 2 it notes 2, 1 and 0 on the way down, then needs
    // three frames to come back up.
    Routine deep() {
        note("deep " + std::to_string(depthLeft));
        if (depthLeft-- > 0)
            co_await deep();
        co_await wait(0.0);
    }
    // Mixes nested routines that wait with one that does not, so the trace shows where the caller
    // goes on in the same frame and where it has to wait.
    Routine outer() {
        note("outer");
        co_await inner(0.05);
        co_await quick();
        note("between");
        co_await inner(0.0);
        note("outer end");
    }
};

TEST(Routines, AwaitNestedRoutinesAsStepsOfTheCaller) {
    Engine engine;
    Nester* n = nullptr;
    engine.registerScene("s", [&](Engine& e) { n = &e.createObject("n").add<Nester>(); });
    engine.loadSceneNow("s");
    n->startRoutine(n->outer());
    EXPECT_EQ(n->trace, (std::vector<std::string>{"outer@0", "inner@0"}))
        << "a nested routine starts inside the co_await";
    for (int f = 0; f < 10; ++f)
        engine.frame(kFrame);
    // The pause of 0.05 s ends on frame 3, and everything up to the next wait runs within that
    // frame. wait(0.0) then moves the rest to frame 4, where the end of inner and the end of outer
    // share a step.
    EXPECT_EQ(n->trace,
              (std::vector<std::string>{"outer@0", "inner@0", "inner end@3", "quick@3", "between@3",
                                        "inner@3", "inner end@4", "outer end@4"}));
    EXPECT_EQ(engine.routineCount(), 0u);

    // Nested three deep, each level waiting one frame on its way out.
    n->trace.clear();
    // Ten frames have run by now, which is why the next trace is stamped 10.
    n->depthLeft = 2;
    n->startRoutine(n->deep());
    for (int f = 0; f < 10; ++f)
        engine.frame(kFrame);
    // All three notes carry the same frame because the way down happens inside startRoutine. The
    // waits on the way up leave no note; that they ended is seen from the routine count.
    EXPECT_EQ(n->trace, (std::vector<std::string>{"deep 2@10", "deep 1@10", "deep 0@10"}));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(Routines, NestedRoutinesEndWithTheirObject) {
    Engine engine;
    Nester* n = nullptr;
    engine.registerScene("s", [&](Engine& e) { n = &e.createObject("n").add<Nester>(); });
    engine.loadSceneNow("s");
    n->startRoutine(n->outer());
    ObjectRef ref = n->objectRef();
    // One frame is less than the three that inner waits for, so outer and inner are both suspended
    // when the object is destroyed.
    engine.frame(kFrame);
    engine.destroy(ref); // while the nested routine waits
    for (int f = 0; f < 10; ++f)
        engine.frame(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(Routines, DelayedCallRunsOnceAfterItsDelay) {
    Engine engine;
    Stepper* s = nullptr;
    std::vector<std::int64_t> frames;
    engine.registerScene("s", [&](Engine& e) { s = &e.createObject("s").add<Stepper>(); });
    engine.loadSceneNow("s");
    // 1.5 s at 60 frames per second is frame 90. The loop runs on to 200, so a call that repeated
    // would appear in the list as well.
    s->invoke([&] { frames.push_back(s->engine().frameCount()); }, 1.5);
    for (int f = 0; f < 200; ++f)
        engine.frame(kFrame);
    EXPECT_EQ(frames, std::vector<std::int64_t>{90});
}

TEST(Loop, PhysicsTicksEveryFiftiethOfASecond) {
    Journal j;
    Engine engine;
    engine.registerScene("s", [&](Engine& e) { e.createObject("r").add<Recorder>(j); });
    engine.loadSceneNow("s");
    // Sixty frames make one second of game time, which holds 50 ticks of 0.02 s. Some frames
    // therefore have no physics tick, while each has one update.
    for (int f = 0; f < 60; ++f)
        engine.frame(kFrame);
    int fixed = 0, updates = 0;
    for (const auto& l : j.lines) {
        // Each comparison gives 0 or 1, so the sums count the matching lines.
        fixed += l == "fixed r";
        updates += l == "update r";
    }
    EXPECT_EQ(fixed, 50);
    EXPECT_EQ(updates, 60);
    EXPECT_NEAR(engine.time(), 1.0, 1e-6);
}

TEST(Loop, ACardUpStandsTheGameStillAndRunsOnlyWhatRunsUnderCards) {
    Journal j;
    Engine engine;
    // The card's condition reads this flag by reference, so the test raises and lowers the card by
    // setting it.
    bool up = false;
    engine.registerScene("s", [&](Engine& e) {
        e.createObject("game").add<Recorder>(j);
        e.createObject("card").add<Recorder>(j).runsUnderCards = true;
        e.addCard("card", [&up](Engine&) { return up; });
    });
    engine.loadSceneNow("s");
    int calls = 0;
    // 0.05 s is three frames of game time. One passes before the card goes up, so the call is
    // still pending while the game stands.
    engine.invoke(
        *engine.find("game")->get<Recorder>(), [&calls] { ++calls; }, 0.05);
    engine.frame(kFrame);
    up = true;
    j.lines.clear();
    for (int f = 0; f < 30; ++f)
        engine.frame(kFrame);
    EXPECT_EQ(engine.cardUp(), "card");
    // Game time stays at the single frame run before the card, while real time counts that frame
    // and the 30 under the card.
    EXPECT_NEAR(engine.time(), kFrame, 1e-6);
    EXPECT_NEAR(engine.realTime(), 31 * kFrame, 1e-6);
    EXPECT_EQ(calls, 0);
    // Compared as a whole: thirty updates of the card and nothing else, so neither the game object
    // nor any physics tick ran.
    EXPECT_EQ(j.lines, std::vector<std::string>(30, "update card"));
    up = false;
    // With the first frame these make four frames of game time, past the three the call needs. The
    // time spent under the card did not count towards its delay.
    for (int f = 0; f < 3; ++f)
        engine.frame(kFrame);
    EXPECT_EQ(engine.cardUp(), "");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(j.has("update game") && j.has("fixed game"));
    // Cards belong to their scene.
    engine.loadSceneNow("s");
    EXPECT_EQ(engine.cardUp(), "");
}

TEST(Loop, SceneLoadRequestedInAFrameHappensAfterIt) {
    Journal j;
    Engine engine;
    int builds = 0;
    engine.registerScene("s", [&](Engine& e) {
        ++builds;
        auto& r = e.createObject("r").add<Recorder>(j);
        // The load is asked for from inside an update of the scene it replaces. Carrying it out at
        // once would destroy the component whose update is still running.
        r.onUpdate = [](Recorder& self) { self.engine().loadScene("s"); };
    });
    engine.loadSceneNow("s");
    ObjectRef first = engine.find("r");
    engine.frame(kFrame);
    // One build from loadSceneNow and one after the frame. The new recorder has not had an update
    // yet, so it has not asked for a third.
    EXPECT_EQ(builds, 2);
    // The old object is gone, while the lookup by name below finds the one the second build made.
    EXPECT_FALSE(first);
    EXPECT_TRUE(engine.find("r"));
}

TEST(Transform, ChildrenFollowTheirParentAndReparentingKeepsTheWorldPosition) {
    Engine engine;
    Object& parent = engine.createObject("p");
    parent.localPosition = Vec3(10, 0, 0);
    parent.localRotation = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
    Object& child = engine.createObject("c", parent.ref());
    child.localPosition = Vec3(0, 0, 1);
    // A quarter turn about Y takes the child's offset from +Z to +X, so it stands at 10 + 1 = 11.
    // The same turn makes the parent's forward direction +X.
    EXPECT_NEAR(child.position().x, 11.0f, 1e-5f);
    EXPECT_NEAR(child.position().z, 0.0f, 1e-5f);
    EXPECT_NEAR(parent.forward().x, 1.0f, 1e-5f);
    Object& other = engine.createObject("o");
    other.localPosition = Vec3(-3, 1, 2);
    const Vec3 before = child.position();
    // The child stays at (11, 0, 0) in the world, so its local position has to change. Under the
    // unrotated parent at (-3, 1, 2) that makes (14, -1, -2).
    child.setParent(other.ref());
    EXPECT_NEAR(glm::distance(child.position(), before), 0.0f, 1e-5f);
    // Both child lists must follow the move: one entry under the new parent and none left under
    // the old.
    ASSERT_EQ(other.children().size(), 1u);
    EXPECT_TRUE(parent.children().empty());
}

// The flag is kept rather than walked, so every change that can move it is tried here.
TEST(Transform, ActiveInHierarchyFollowsEveryParentThroughActivationAndReparenting) {
    Engine engine;
    Object& root = engine.createObject("root");
    Object& mid = engine.createObject("mid", root.ref());
    Object& leaf = engine.createObject("leaf", mid.ref());
    Object& elsewhere = engine.createObject("elsewhere");
    auto states = [&] {
        return std::vector<bool>{root.activeInHierarchy(), mid.activeInHierarchy(),
                                 leaf.activeInHierarchy()};
    };
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));
    root.setActive(false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    // Switched off while already inactive through root. The object's own flag has to be
    // remembered, so that turning root on again brings back neither mid nor leaf.
    mid.setActive(false);
    root.setActive(true); // mid itself is still off
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
    // leaf was never switched off itself, so leaving the inactive mid for an active parent is
    // enough to make it active.
    leaf.setParent(elsewhere.ref());
    EXPECT_TRUE(leaf.activeInHierarchy());
    elsewhere.setActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    leaf.setParent(root.ref());
    EXPECT_TRUE(leaf.activeInHierarchy());
    Object& late = engine.createObject("late", mid.ref()); // made under an inactive parent
    EXPECT_FALSE(late.activeInHierarchy());
    mid.setActive(true);
    EXPECT_TRUE(late.activeInHierarchy());
    late.setActive(false);
    // late's own flag is off, so moving it to the top level does not make it active.
    late.setParent({});
    EXPECT_FALSE(late.activeInHierarchy());
}

TEST(Math, StepTowardAPointSnapsWithinOneStep) {
    // A target exactly one step away is reached, and the comparison is exact: the result must be
    // the target itself and not a sum close to it.
    EXPECT_EQ(moveTowards(Vec3(0, 0, 0), Vec3(0, 0, 0.1f), 0.1f), Vec3(0, 0, 0.1f));
    EXPECT_EQ(moveTowards(Vec3(0, 0, 0), Vec3(0, 0, 0.05f), 0.1f), Vec3(0, 0, 0.05f));
    const Vec3 stepped = moveTowards(Vec3(0, 0, 0), Vec3(0, 0, 1), 0.4f);
    EXPECT_FLOAT_EQ(stepped.z, 0.4f);
    // Start and target are the same, so there is no direction to step in. The point must come back
    // unchanged rather than as NaN from a division by zero.
    EXPECT_EQ(moveTowards(Vec3(1, 2, 3), Vec3(1, 2, 3), 0.2f), Vec3(1, 2, 3));
}

TEST(Math, ArrivalTestBoundary) {
    // Squared distance 9.9999994e-11 is not yet arrived; just below it is.
    const float d = std::sqrt(9.9999994e-11f);
    // nextafter gives the closest float under d. The factors 1.0001 and 0.999 then move each test
    // point clear of the rounding that squaring brings.
    const float below = std::nextafter(d, 0.0f);
    EXPECT_FALSE(arrived(Vec3(0), Vec3(d * 1.0001f, 0, 0)));
    EXPECT_TRUE(arrived(Vec3(0), Vec3(below * 0.999f, 0, 0)));
    EXPECT_TRUE(arrived(Vec3(5), Vec3(5)));
}

TEST(Math, DragPlaneIntersection) {
    // The first argument is the normal, of any length, and the second a point on the plane. (0,
    // -2, 0) is scaled to length 1 and the plane lies at y = 1, so the ray from y = 5 meets it
    // after 4.
    const Plane plane = Plane::through(Vec3(0, -2, 0), Vec3(0, 1, 0));
    EXPECT_EQ(plane.normal, Vec3(0, -1, 0));
    const Ray down{Vec3(2, 5, 3), Vec3(0, -1, 0)};
    EXPECT_FLOAT_EQ(plane.raycast(down), 4.0f);
    const Ray parallel{Vec3(0, 5, 0), Vec3(1, 0, 0)};
    // A ray along the plane never meets it, and 0 is the answer for that.
    EXPECT_EQ(plane.raycast(parallel), 0.0f);
    // A normal this short is not scaled up to length 1 but becomes the zero vector.
    EXPECT_EQ(Plane::through(Vec3(1e-6f, 0, 0), Vec3(1)).normal, Vec3(0));
}

} // namespace
