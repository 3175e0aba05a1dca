// The camera ray through a screen point and its inverse.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"

using namespace cbx;

namespace {

// Checks that turning a screen point into a world ray and projecting a world point back onto the
// screen undo each other, and which camera counts as the main one. Each test builds its own engine
// and places its cameras through one helper that looks straight down. Screen points are in pixels
// with y growing downwards, so the vertical axis is flipped against the camera's up.
constexpr Vec2 kScreen{1080.0f, 1920.0f};

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A camera above the origin looking straight down, screen-up along +z.
Camera& downCamera(Engine& engine) {
    Object& o = engine.createObject("Main Camera");
    o.tag = "MainCamera";
    o.localPosition = {0.0f, 12.0f, 2.0f};
    // A quarter turn about x takes +z to -y and +y to +z, so forward points at the ground and the
    // camera's up lies along +z.
    o.localRotation = glm::angleAxis(glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f));
    return o.add<Camera>();
}

} // namespace

TEST(Camera, RayThroughTheScreenCentreGoesAlongForward) {
    Engine engine;
    Camera& camera = downCamera(engine);
    const Ray ray = camera.screenPointToRay(kScreen * 0.5f, kScreen);
    expectNear(ray.origin, camera.object().position());
    expectNear(ray.direction, camera.object().forward());
    expectNear(ray.direction, {0.0f, -1.0f, 0.0f});

    // Screen right is the camera's right, screen up (smaller y) its up.
    const Ray right = camera.screenPointToRay({kScreen.x, kScreen.y * 0.5f}, kScreen);
    EXPECT_GT(glm::dot(right.direction, camera.object().right()), 0.1f);
    const Ray top = camera.screenPointToRay({kScreen.x * 0.5f, 0.0f}, kScreen);
    EXPECT_GT(top.direction.z, 0.1f);
    // The top edge is half the vertical field of view off the axis.
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, ray.direction))), 30.0f, 1e-3f);
}

TEST(Camera, WorldToScreenPointInvertsTheRay) {
    Engine engine;
    Camera& camera = downCamera(engine);
    // The extra turn is multiplied on the left, so it applies after the tilt; the round trip is
    // then not tested on axis-aligned directions alone.
    camera.object().localRotation =
        glm::angleAxis(glm::radians(10.0f), Vec3(0.0f, 1.0f, 0.0f)) * camera.object().localRotation;
    const Vec2 points[] = {{540.0f, 960.0f}, {0.0f, 0.0f}, {1080.0f, 1920.0f}, {200.0f, 1500.0f}};
    for (Vec2 p : points) {
        const Ray ray = camera.screenPointToRay(p, kScreen);
        // All points along one ray share a pixel, so the distance of 7.5 is arbitrary.
        const Vec2 back = camera.worldToScreenPoint(ray.at(7.5f), kScreen);
        EXPECT_NEAR(back.x, p.x, 0.05f);
        EXPECT_NEAR(back.y, p.y, 0.05f);
    }
    // And the projection matrix agrees with it.
    const Vec3 world{1.5f, 0.0f, -2.0f};
    const Vec2 screen = camera.worldToScreenPoint(world, kScreen);
    const glm::vec4 clip =
        camera.projection(kScreen.x / kScreen.y) * camera.view() * glm::vec4(world, 1.0f);
    // Dividing by w gives -1 to 1. For y the sign is flipped: 1 maps to pixel 0 and -1 to pixel
    // 1920.
    EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f * kScreen.x, screen.x, 0.05f);
    EXPECT_NEAR((1.0f - clip.y / clip.w) * 0.5f * kScreen.y, screen.y, 0.05f);
    EXPECT_GT(clip.w, 0.0f);
}

TEST(Camera, MainIsTheFirstActiveTaggedObjectWithACamera) {
    Engine engine;
    EXPECT_EQ(Camera::main(engine), nullptr);
    Object& tagOnly = engine.createObject("tagged");
    // Created first and tagged, but without a camera, so the search must pass over it.
    tagOnly.tag = "MainCamera";
    Camera& first = downCamera(engine);
    Camera& second = downCamera(engine);
    EXPECT_EQ(Camera::main(engine), &first);
    first.object().setActive(false);
    EXPECT_EQ(Camera::main(engine), &second);
}
