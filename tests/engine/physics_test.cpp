// Colliders in the world, sphere overlaps, ray casts and trigger enters.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace cbx;

namespace {

// Shorter than a physics tick: the 0.05 s frame further down holds two ticks, so a tick is longer
// than 1/60 s. One such frame may therefore pass without a tick.
constexpr double kFrame = 1.0 / 60.0;

// The returned object belongs to the engine, so the reference is good only until the object is
// destroyed or the engine goes.
Object& boxAt(Engine& engine, const std::string& name, Vec3 position, Vec3 size = Vec3(1.0f)) {
    Object& o = engine.createObject(name);
    o.localPosition = position;
    Collider::box(o, size);
    return o;
}

// The default radius of 0.5 makes the sphere one unit wide, the same as the default box.
Object& sphereAt(Engine& engine, const std::string& name, Vec3 position, float radius = 0.5f) {
    Object& o = engine.createObject(name);
    o.localPosition = position;
    Collider::sphere(o, radius);
    return o;
}

// Keeps order and duplicates, so comparing the result with a vector checks the order of the hits
// as well.
std::vector<std::string> names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> result;
    for (const Collider* c : colliders)
        result.push_back(c->object().name);
    return result;
}

// Counts trigger enters and who they were with.
class TriggerLog : public Component {
  public:
    // One entry per callback, in call order. A contact reported twice shows up as a repeated name.
    std::vector<std::string> others;
    void onTriggerEnter(Collider& other) override { others.push_back(other.object().name); }
};

} // namespace

TEST(Physics, OverlapSphereReturnsCollidersInObjectCreationOrder) {
    Engine engine;
    boxAt(engine, "c", {2.0f, 0.0f, 0.0f});
    boxAt(engine, "far", {9.0f, 0.0f, 0.0f});
    // "a" is created before "b" but gets its collider after all the others. The expected c, a, b
    // is thus the order of the objects, not that of the colliders.
    Object& a = engine.createObject("a"); // collider added later than c's
    sphereAt(engine, "b", {-1.0f, 0.0f, 0.0f});
    Object& hidden = boxAt(engine, "hidden", {0.0f, 0.0f, 0.0f});
    hidden.setActive(false);
    Collider::sphere(a, 0.5f).layer = layers::kIgnoreRaycast;
    engine.frame(kFrame);

    EXPECT_EQ(names(engine.physics().overlapSphere(Vec3(0.0f), 2.0f)),
              (std::vector<std::string>{"c", "a", "b"}));
    // Same answer every time, and the layer mask filters.
    EXPECT_EQ(names(engine.physics().overlapSphere(Vec3(0.0f), 2.0f)),
              (std::vector<std::string>{"c", "a", "b"}));
    // The mask has one bit per layer. Without a mask "a" was found too, so overlapSphere does not
    // leave out the ignore-raycast layer by default, unlike raycast.
    EXPECT_EQ(names(engine.physics().overlapSphere(Vec3(0.0f), 2.0f, 1u << layers::kIgnoreRaycast)),
              (std::vector<std::string>{"a"}));
}

// overlapSphereWith<T> keeps which colliders belong to T's objects: after every change it must
// answer as overlapSphere does with the others left out.
TEST(Physics, OverlapSphereWithAComponentFollowsTheObjectSet) {
    struct Marker : Component {};
    Engine engine;
    Object& a = sphereAt(engine, "a", {1.0f, 0.0f, 0.0f});
    Object& b = boxAt(engine, "b", {-1.0f, 0.0f, 0.0f});
    Object& c = sphereAt(engine, "c", {0.0f, 1.0f, 0.0f});
    // Has a Marker but starts at x = 8.5, outside the radius in all steps. It would show up if the
    // query listed marked colliders without measuring them.
    boxAt(engine, "far", {9.0f, 0.0f, 0.0f}).add<Marker>();
    a.add<Marker>();
    engine.frame(kFrame);
    // The reference answer, built from the plain query by testing each hit for a Marker. Comparing
    // it with the table also checks the expected lists themselves.
    auto filtered = [&] {
        std::vector<std::string> out;
        for (Collider* hit : engine.physics().overlapSphere(Vec3(0.0f), 2.0f))
            if (hit->object().get<Marker>())
                out.push_back(hit->object().name);
        return out;
    };
    // Steps change one shared engine and build on each other, so their order matters: "switched on
    // again" needs the Marker that b got one step earlier.
    struct Step {
        const char* what;
        std::function<void()> act;
        // In object creation order, not in the order the markers were added: c gets its Marker
        // before b, yet the list reads a, b, c.
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {"as built", [] {}, {"a"}},
        {"a marker added to an older object", [&] { c.add<Marker>(); }, {"a", "c"}},
        {"b gets one and its collider is switched off",
         [&] {
             // The Marker arrives in the same step that disables the collider, so b must join the
             // set while it cannot be hit and reappear once enabled.
             b.add<Marker>();
             b.get<Collider>()->enabled = false;
         },
         {"a", "c"}},
        {"switched on again", [&] { b.get<Collider>()->enabled = true; }, {"a", "b", "c"}},
        {"a inactive", [&] { a.setActive(false); }, {"b", "c"}},
        {"c moved away",
         [&] {
             // The sphere now starts at y = 4.5, beyond the radius of 2. No frame runs before the
             // query, which must therefore see the new position by itself.
             c.localPosition = {0.0f, 5.0f, 0.0f};
         },
         {"b"}},
        {"a back, b destroyed",
         [&] {
             a.setActive(true);
             engine.destroy(b.ref());
             // destroy takes effect at the end of a frame, so one has to run before b can be gone.
             // The reference b must not be used in later steps.
             engine.frame(kFrame);
         },
         {"a"}},
        {"a new one under a parent with no collider",
         [&] {
             Object& e = sphereAt(engine, "e", {0.0f, -1.0f, 0.0f});
             // The parent has neither collider nor Marker, so switching it off in the next step
             // can only reach e through the hierarchy.
             e.setParent(engine.createObject("d").ref());
             e.add<Marker>();
         },
         {"a", "e"}},
        {"its parent switched off", [&] { engine.find("d")->setActive(false); }, {"a"}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(names(engine.physics().overlapSphereWith<Marker>(Vec3(0.0f), 2.0f)),
                  step.expected)
            << step.what;
        EXPECT_EQ(step.expected, filtered()) << step.what;
    }
    // None of the colliders is on this layer, so the mask alone empties an answer that would
    // otherwise hold "a".
    EXPECT_TRUE(engine.physics()
                    .overlapSphereWith<Marker>(Vec3(0.0f), 2.0f, 1u << layers::kIgnoreRaycast)
                    .empty());
}

TEST(Physics, ColliderFollowsPositionRotationAndScale) {
    Engine engine;
    Object& parent = engine.createObject("parent");
    parent.localPosition = {10.0f, 0.0f, 0.0f};
    parent.localScale = Vec3(2.0f);
    Object& child = engine.createObject("child", parent.ref());
    child.localPosition = {1.0f, 0.0f, 0.0f}; // world x = 12
    // A quarter turn about y lays the box's local x axis along world z.
    child.localRotation = glm::angleAxis(glm::radians(90.0f), Vec3(0.0f, 1.0f, 0.0f));
    Collider& box = Collider::box(child, {4.0f, 1.0f, 1.0f}); // world: 8 long, along z
    Object& ball = engine.createObject("ball", parent.ref());
    // Scale counts by magnitude and the largest axis decides: the parent's 2 times 1, 3 and -1
    // gives 2, 6 and 2, so the radius is 0.5 * 6 = 3.
    ball.localScale = {1.0f, 3.0f, -1.0f};
    Collider& sphere = Collider::sphere(ball, 0.5f); // radius 0.5 * 2 * 3 = 3 at x = 10

    // The box covers x from 11 to 13 and z from -4 to 4; the probes lie 0.1 to either side of
    // those faces. No frame has run, so the collider has to work out its world shape when asked.
    EXPECT_TRUE(box.containsPoint({12.0f, 0.0f, 3.9f}));
    EXPECT_FALSE(box.containsPoint({12.0f, 0.0f, 4.1f}));
    EXPECT_FALSE(box.containsPoint({13.1f, 0.0f, 0.0f}));
    EXPECT_TRUE(sphere.containsPoint({10.0f, 0.0f, 2.9f}));
    EXPECT_FALSE(sphere.containsPoint({10.0f, 0.0f, 3.1f}));
    // The radii 3 and 2 add up to 5, so contact ends at x = 15.
    EXPECT_TRUE(sphere.overlapsSphere({14.9f, 0.0f, 0.0f}, 2.0f));
    EXPECT_FALSE(sphere.overlapsSphere({15.1f, 0.0f, 0.0f}, 2.0f));
    EXPECT_TRUE(box.overlapsSphere({12.0f, 0.0f, 4.9f}, 1.0f));
    EXPECT_FALSE(box.overlapsSphere({12.0f, 0.0f, 5.1f}, 1.0f));
    EXPECT_TRUE(box.overlaps(sphere));

    // The ray along -z from beyond the box's end enters it at z = 4.
    const float t = box.raycast({{12.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}});
    // A hit returns the distance along the ray: from z = 10 to the face at z = 4 is 6. A miss
    // returns a negative number, so test the sign before using the result as a distance.
    EXPECT_NEAR(t, 6.0f, 1e-4f);
    EXPECT_LT(box.raycast({{12.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f}}), 0.0f);
    EXPECT_NEAR(sphere.raycast({{10.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}), 7.0f, 1e-4f);
    EXPECT_LT(sphere.raycast({{10.0f, 10.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}), 0.0f);
}

TEST(Physics, RotatedBoxesOverlapOnlyWhereNoAxisSeparatesThem) {
    // Unit cubes: a turned cube reaches 0.707 out with its corner.
    struct Case {
        const char* what;
        Vec3 position;
        Quat rotation;
        bool overlap;
    };
    const Quat turnY = glm::angleAxis(glm::radians(45.0f), Vec3(0.0f, 1.0f, 0.0f));
    // The right-hand quaternion applies first: the cube turns about z, then about x.
    const Quat turnZX = glm::angleAxis(glm::radians(45.0f), Vec3(1.0f, 0.0f, 0.0f)) *
                        glm::angleAxis(glm::radians(45.0f), Vec3(0.0f, 0.0f, 1.0f));
    // Two aligned cubes meet at 0.5 + 0.5 = 1. With one turned about y the reach is 0.5 + 0.707 =
    // 1.207, which puts 1.15 inside and 1.25 outside.
    const Case cases[] = {
        {"aligned, apart", {1.3f, 0.0f, 0.0f}, kIdentityRotation, false},
        {"aligned, touching", {0.99f, 0.0f, 0.0f}, kIdentityRotation, true},
        {"turned about y, corner in", {1.15f, 0.0f, 0.0f}, turnY, true},
        {"turned about y, corner out", {1.25f, 0.0f, 0.0f}, turnY, false},
        // Here no face of either box separates them; only an edge-by-edge axis does.
        {"turned on two axes, edges apart", {0.0f, 0.7f, 1.35f}, turnZX, false},
        {"turned on two axes, overlapping", {0.0f, 0.6f, 1.2f}, turnZX, true},
    };
    for (const Case& c : cases) {
        Engine engine;
        Object& a = boxAt(engine, "a", Vec3(0.0f));
        Object& b = boxAt(engine, "b", c.position);
        b.localRotation = c.rotation;
        // Asked both ways round, since the answer must not depend on which box is the turned one.
        EXPECT_EQ(a.get<Collider>()->overlaps(*b.get<Collider>()), c.overlap) << c.what;
        EXPECT_EQ(b.get<Collider>()->overlaps(*a.get<Collider>()), c.overlap) << c.what;
    }
}

TEST(Physics, RayFromInsideAColliderSkipsItAndHitsTheNextOne) {
    Engine engine;
    // Reaches from -2 to 2 around the ray's origin. Its far side at z = 2 must not count as a hit,
    // which leaves the front of "next" at 5 - 0.5 = 4.5.
    boxAt(engine, "around", Vec3(0.0f), Vec3(4.0f));
    boxAt(engine, "next", {0.0f, 0.0f, 5.0f});
    const RaycastHit hit = engine.physics().raycast({Vec3(0.0f), {0.0f, 0.0f, 1.0f}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->object().name, "next");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-5f);
}

TEST(Physics, RayReportsTheNearestHitWithinReachAndIgnoresLayerTwo) {
    Engine engine;
    boxAt(engine, "far", {0.0f, 0.0f, 8.0f});
    sphereAt(engine, "near", {0.0f, 0.0f, 5.0f});
    // Its front at z = 1.5 is the closest of the three, so a ray that forgot the layer rule would
    // report it instead of "near".
    Object& ignored = boxAt(engine, "ignored", {0.0f, 0.0f, 2.0f});
    ignored.get<Collider>()->layer = layers::kIgnoreRaycast;
    const Ray ray{Vec3(0.0f), {0.0f, 0.0f, 1.0f}};

    RaycastHit hit = engine.physics().raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->object().name, "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);

    // The reach is inclusive: the sphere's front is at 5 - 0.5 = 4.5, so 4.4 falls short and
    // exactly 4.5 still hits.
    EXPECT_FALSE(engine.physics().raycast(ray, 4.4f));
    EXPECT_EQ(engine.physics().raycast(ray, 4.5f).collider->object().name, "near");
    // Asked for every layer, the ray does see layer 2.
    EXPECT_EQ(engine.physics().raycast(ray, 100.0f, layers::kAll).collider->object().name,
              "ignored");

    engine.find("near")->setActive(false);
    EXPECT_EQ(engine.physics().raycast(ray).collider->object().name, "far");
}

TEST(Physics, TriggerEnterIsReportedOncePerContactAndAgainAfterReentering) {
    Engine engine;
    Object& zone = engine.createObject("zone");
    Collider::box(zone, Vec3(2.0f)).isTrigger = true;
    auto& zoneLog = zone.add<TriggerLog>();
    Object& mover = engine.createObject("mover");
    mover.localPosition = {5.0f, 0.0f, 0.0f};
    Collider::sphere(mover, 0.5f).moving = true;
    auto& moverLog = mover.add<TriggerLog>();
    Object& still = engine.createObject("still"); // not moving, not a trigger: no contacts
    Collider::box(still, Vec3(1.0f));

    engine.frame(kFrame);
    EXPECT_TRUE(zoneLog.others.empty());

    mover.localPosition = {0.5f, 0.0f, 0.0f};
    // Holds the overlap over many ticks; a report per tick instead of per contact would repeat the
    // name.
    for (int i = 0; i < 30; ++i)
        engine.frame(kFrame);
    // The mover also overlaps "still", which spans -0.5 to 0.5, but neither of those two is a
    // trigger, so only the zone is logged.
    EXPECT_EQ(zoneLog.others, (std::vector<std::string>{"mover"}));
    EXPECT_EQ(moverLog.others, (std::vector<std::string>{"zone"}));

    mover.localPosition = {5.0f, 0.0f, 0.0f};
    // Two frames, so that a tick is sure to see the two apart. If none did, the old contact would
    // carry on and the return would not count as a new enter.
    engine.frame(kFrame);
    engine.frame(kFrame);
    mover.localPosition = {0.0f, 0.0f, 0.0f};
    engine.frame(kFrame);
    engine.frame(kFrame);
    EXPECT_EQ(zoneLog.others, (std::vector<std::string>{"mover", "mover"}));
    EXPECT_EQ(moverLog.others, (std::vector<std::string>{"zone", "zone"}));
}

TEST(Physics, AMovingTriggerMeetsPlainCollidersAndDestroyingInTheCallbackIsSafe) {
    Engine engine;
    Object& wall = boxAt(engine, "wall", Vec3(0.0f));
    auto& wallLog = wall.add<TriggerLog>();
    Object& probe = sphereAt(engine, "probe", {0.2f, 0.0f, 0.0f});
    Collider& probeCollider = *probe.get<Collider>();
    probeCollider.isTrigger = true;
    probeCollider.moving = true;
    // The probe removes itself on its first contact, as a burst ball does.
    struct SelfDestroy : Component {
        // Points to a counter in the test, because the component is gone by the time the count is
        // read.
        int* enters = nullptr;
        void onTriggerEnter(Collider&) override {
            ++*enters;
            // Only asks for removal: the object lives on until the frame's end, so this callback
            // returns into a live component and the wall can still read the probe's name.
            engine().destroy(objectRef());
        }
    };
    int enters = 0;
    probe.add<SelfDestroy>().enters = &enters;
    // Taken beforehand, because after the frame the reference probe is dangling while an ObjectRef
    // can still be tested and reads false.
    const ObjectRef probeRef = probe.ref();

    engine.frame(0.05); // two physics ticks in one frame
    EXPECT_EQ(enters, 1) << "the contact stays while the probe waits for the frame's end";
    // The wall neither moves nor is a trigger; the probe brings both, and the wall is still told.
    EXPECT_EQ(wallLog.others, (std::vector<std::string>{"probe"}));
    EXPECT_FALSE(probeRef);
    engine.frame(kFrame);
    EXPECT_EQ(wallLog.others.size(), 1u);
}
