// Placement and balls in the scene: the ball's animations, burst effects, flying icon and move
// sound, and the pointer images.
#include "Assets/ballScript.h"
#include "Assets/cursorControllerScript.h"
#include "Assets/destroyAnyScript.h"
#include "Assets/uiBallVfxScript.h"
#include "Assets/vfxScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "scene/SceneParts.h"

using cbx::game::ballScript;
using cbx::game::cursorControllerScript;
using cbx::game::destroyAnyScript;
using cbx::game::uiBallVfxScript;
using cbx::game::vfxScript;

namespace cbx::scene {

namespace {

constexpr float kIconRadius = 0.15f;
constexpr double kBurstMoment = 0.1; // well inside the 0.25 s before the container goes

// The icon that flies from a burst to the score target: one inactive image per colour.
cbx::Prefab makeIconTemplate() {
    cbx::Prefab prefab;
    prefab.name = "uiBallVfx";
    prefab.build = [](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& icon = engine.createObject("uiBallVfx");
        auto& collider = cbx::Collider::sphere(icon, kIconRadius);
        collider.moving = true;
        // Seen by the score target's trigger only, never by the held container's ray.
        collider.layer = cbx::layers::kIgnoreRaycast;
        auto& script = icon.add<uiBallVfxScript>();
        for (int c = 0; c < kColorCount; ++c) {
            cbx::Object& image = engine.createObject("ballImg " + std::to_string(c), icon.ref());
            image.localScale = cbx::Vec3(kIconRadius * 2.0f);
            addMesh(image, cbx::Mesh::Sphere, ballMaterials()[c]);
            image.setActive(false);
            script.ballImgs.push_back(image.ref());
        }
        return icon;
    };
    return prefab;
}

// The burst of one colour: a flash that swells and fades, a pop sound, and sparks that clear
// themselves away a little earlier.
cbx::Prefab makeExplodeTemplate(int colour) {
    cbx::Prefab prefab;
    prefab.name = "explode " + std::to_string(colour);
    prefab.build = [colour](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& burst = engine.createObject("explodeVfx " + std::to_string(colour));
        auto& sound = burst.add<cbx::AudioSource>();
        sound.clip = "burst";
        burst.add<vfxScript>();
        cbx::Object& flash = engine.createObject("flash", burst.ref());
        addMesh(flash, cbx::Mesh::Sphere, ballMaterials()[colour]);
        auto& spark = flash.add<destroyAnyScript>();
        spark.destTime = 0.6f;
        auto& animator = flash.add<cbx::Animator>();
        cbx::AnimClip swell;
        swell.duration = 0.5;
        swell.apply = [](cbx::Object& o, float t) {
            o.localScale = cbx::Vec3(0.25f + 0.5f * t);
            if (auto* m = o.get<cbx::MeshRenderer>())
                m->visible = t < 1.0f;
        };
        animator.addState("swell", swell);
        animator.defaultState = "swell";
        return burst;
    };
    return prefab;
}

cbx::Prefab makeMoveSoundTemplate() {
    cbx::Prefab prefab;
    prefab.name = "ballMoveSound";
    prefab.build = [](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& sound = engine.createObject("ballMoveSound");
        auto& source = sound.add<cbx::AudioSource>();
        source.clip = "ballMove";
        auto& cleanup = sound.add<destroyAnyScript>();
        cleanup.destTime = 1.0f;
        return sound;
    };
    return prefab;
}

struct PlayTemplates {
    cbx::Prefab icon = makeIconTemplate();
    std::vector<cbx::Prefab> explode;
    cbx::Prefab moveSound = makeMoveSoundTemplate();
    PlayTemplates() {
        for (int c = 0; c < kColorCount; ++c)
            explode.push_back(makeExplodeTemplate(c));
    }
};

const PlayTemplates& templates() {
    static const PlayTemplates made;
    return made;
}

} // namespace

void decorateBall(cbx::Object& ball) {
    if (auto* script = ball.get<ballScript>()) {
        script->UIvfxPref = templates().icon;
        script->explodeVfx = templates().explode;
        script->ballMoveSound = templates().moveSound;
    }
    auto& animator = ball.add<cbx::Animator>();
    // A held pose: applied once on entering, then the animator has nothing to do each frame
    // (a board holds some two hundred balls).
    cbx::AnimClip idle;
    idle.duration = 0.0;
    idle.apply = [](cbx::Object& o, float) { o.localScale = cbx::Vec3(1.0f); };
    // A gliding ball lifts a little larger so the move reads at a glance.
    cbx::AnimClip up;
    up.duration = 0.2;
    up.apply = [](cbx::Object& o, float t) { o.localScale = cbx::Vec3(1.0f + 0.2f * t); };
    // The burst: the ball swells, bursts at kBurstMoment (explodeFunc, once) and is gone.
    cbx::AnimClip burst;
    burst.duration = 0.2;
    burst.apply = [](cbx::Object& o, float t) {
        o.localScale = t < 0.5f ? cbx::Vec3(1.0f + 0.6f * t) : cbx::Vec3(0.0f);
    };
    burst.events.push_back({kBurstMoment, [](cbx::Object& o) {
                                if (auto* b = o.get<ballScript>())
                                    b->explodeFunc();
                            }});
    animator.addState("idle", idle);
    animator.addState("ballUp", up);
    animator.addState("ballExplode", burst);
    animator.defaultState = "idle";
    animator.addTransition({"idle", "up", true, "ballUp"});
    animator.addTransition({"ballUp", "up", false, "idle"});
    animator.addTransition({"", "ballExplode", true, "ballExplode"});
}

void hookPlay(cbx::Engine& engine, LevelScene&) {
    cbx::Object& cursor = engine.createObject("cursorController");
    auto& script = cursor.add<cursorControllerScript>();
    script.cursor1 = "cursor";
    script.cursor2 = "cursorPressed";
    buildSoundCues(engine);
}

} // namespace cbx::scene
