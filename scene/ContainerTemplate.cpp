/*
 * Builds the prefabs for a ball and for the container that holds a 3 x 3 grid of them. Each prefab
 * is a name plus a build function, so no object exists until the engine runs that function. The
 * container's build creates an empty anchor for each slot but no balls: its script is handed the
 * ball prefab, the materials and the anchors to make them with.
 */
#include <cmath>

#include "Assets/DragAndDrop.h"
#include "Assets/ballScript.h"
#include "Assets/containerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Physics.h"
#include "scene/SceneParts.h"

using cbx::game::ballScript;
using cbx::game::containerScript;
using cbx::game::DragAndDrop;

namespace cbx::scene {

namespace {

constexpr float kSlotStep = 0.27f;
constexpr float kBallRadius = 0.12f;

// Slot i sits in a 3 x 3 grid, row by row from the far side, so slot 0 is top-left on screen.
cbx::Vec3 slotPosition(int slot) {
    // Slot 5 gives row 1 and column 2, so x is 0.27 and z is 0. Slot 4 is the centre.
    const int row = slot / 3;
    const int column = slot % 3;
    return {(static_cast<float>(column) - 1.0f) * kSlotStep, 0.05f,
            (1.0f - static_cast<float>(row)) * kSlotStep};
}

cbx::AnimClip firstPlacedClip() {
    cbx::AnimClip clip;
    clip.duration = 0.25;
    clip.apply = [](cbx::Object& container, float t) {
        // The sine is 0 at t = 0 and t = 1, so the scale leaves and returns to 1. At t = 0.5 the
        // container is 1.08 wide and 0.92 high.
        const float squash = 0.08f * std::sin(3.14159265f * t);
        container.localScale = {1.0f + squash, 1.0f - squash, 1.0f + squash};
    };
    return clip;
}

} // namespace

cbx::Prefab makeBallTemplate() {
    cbx::Prefab prefab;
    prefab.name = "ball";
    prefab.build = [](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& ball = engine.createObject("ball");
        cbx::Object& inside = engine.createObject("ballInside", ball.ref());
        // The scale is 0.24 against a slot step of 0.27, which keeps neighbouring balls 0.03
        // apart.
        inside.localScale = cbx::Vec3(kBallRadius * 2.0f);
        addMesh(inside, cbx::Mesh::Sphere, ballMaterials()[0]);
        // No collider: balls are invisible to rays and to the neighbour scan.
        auto& script = ball.add<ballScript>();
        script.ballInside = inside.ref();
        decorateBall(ball);
        return ball;
    };
    return prefab;
}

cbx::Prefab makeContainerTemplate(const cbx::Prefab& ballPref) {
    cbx::Prefab prefab;
    prefab.name = "container";
    // The ball prefab is captured by value, so this function stays usable after the caller's own
    // is gone.
    prefab.build = [ballPref](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& root = engine.createObject("container");
        // The dock lookups in DebugBoard.cpp find containers by this tag.
        root.tag = "container";
        cbx::Collider::box(root, {kContainerSize, 0.6f, kContainerSize});

        // The visible box is a child with its own scale, so its flattening does not reach the slot
        // anchors, which hang from the root.
        cbx::Object& body = engine.createObject("body", root.ref());
        body.localScale = {kContainerSize, 0.3f, kContainerSize};
        body.localPosition = {0.0f, -0.1f, 0.0f};
        addMesh(body, cbx::Mesh::Box, cbx::makeMaterial("container", {0.85f, 0.88f, 0.95f, 0.55f}));

        auto& script = root.add<containerScript>();
        script.ballPref = ballPref;
        script.mats.assign(ballMaterials().begin(), ballMaterials().end());
        script.balls.assign(kBallSlots, {});
        // Anchors are added in slot order, so ballPlaces[i] is the place of slot i.
        for (int i = 0; i < kBallSlots; ++i) {
            cbx::Object& anchor = engine.createObject("slot " + std::to_string(i), root.ref());
            anchor.localPosition = slotPosition(i);
            script.ballPlaces.push_back(anchor.ref());
        }
        script.contsAround.assign(kNeighbourListLength, {});
        script.contsAroundForCheck.assign(kNeighbourListLength, {});
        script.contsSameColor.assign(kNeighbourListLength, {});
        script.firstColorImportance.assign(kNeighbourListLength, {});
        script.secondColorImportance.assign(kNeighbourListLength, {});

        root.add<DragAndDrop>();
        root.add<cbx::Animator>().addState("firstPlaced", firstPlacedClip());
        // The thud of its landing (played by the landing itself).
        auto& drop = root.add<cbx::AudioSource>();
        drop.clip = "drop";
        drop.playOnAwake = false;
        return root;
    };
    return prefab;
}

} // namespace cbx::scene
