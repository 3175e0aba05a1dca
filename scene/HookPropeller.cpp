// Propeller power-up in the scene: the propeller template with its spinning blades and the puff
// it leaves where it takes a container away.
#include <cmath>

#include "Assets/destroyAnyScript.h"
#include "Assets/propellerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "scene/SceneParts.h"

namespace scene {

namespace {

constexpr double kSpinSeconds = 0.25;
constexpr float kPuffLifetime = 0.6f;

cbx::Prefab makePropellerVfxTemplate() {
    cbx::Prefab prefab;
    prefab.name = "propellerVfx";
    prefab.build = [](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& puff = engine.createObject("propellerVfx");
        auto& sound = puff.add<cbx::AudioSource>();
        sound.clip = "pop";
        puff.add<destroyAnyScript>().destTime = kPuffLifetime;
        const auto material = cbx::makeMaterial("propeller puff", {0.95f, 0.95f, 1.0f, 0.8f});
        for (int i = 0; i < 6; ++i) {
            cbx::Object& bit = engine.createObject("puff", puff.ref());
            const float a = static_cast<float>(i) * 1.0471976f; // a sixth of a turn
            bit.localPosition = {std::cos(a) * 0.2f, 0.0f, std::sin(a) * 0.2f};
            addMesh(bit, cbx::Mesh::Sphere, material);
            cbx::AnimClip grow;
            grow.duration = kPuffLifetime;
            const cbx::Vec3 out = bit.localPosition;
            grow.apply = [out](cbx::Object& o, float t) {
                o.localPosition = out * (1.0f + 2.5f * t);
                o.localScale = cbx::Vec3(0.25f * (1.0f - t) + 0.02f);
            };
            auto& animator = bit.add<cbx::Animator>();
            animator.addState("grow", grow);
            animator.defaultState = "grow";
        }
        return puff;
    };
    return prefab;
}

} // namespace

cbx::Prefab makePropellerTemplate() {
    const cbx::Prefab vfx = makePropellerVfxTemplate();
    cbx::Prefab prefab;
    prefab.name = "propeller";
    prefab.build = [vfx](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& propeller = engine.createObject("propeller");
        propeller.localScale = cbx::Vec3(0.6f);
        addMesh(propeller, cbx::Mesh::Torus,
                cbx::makeMaterial("propeller", {0.9f, 0.9f, 0.95f, 1.0f}));

        cbx::Object& blades = engine.createObject("blades", propeller.ref());
        blades.localPosition = {0.0f, 0.15f, 0.0f};
        const auto bladeMaterial = cbx::makeMaterial("propeller blade", {0.95f, 0.4f, 0.3f, 1.0f});
        for (int i = 0; i < 2; ++i) {
            cbx::Object& blade = engine.createObject("blade", blades.ref());
            blade.localScale =
                i == 0 ? cbx::Vec3(1.4f, 0.04f, 0.18f) : cbx::Vec3(0.18f, 0.04f, 1.4f);
            addMesh(blade, cbx::Mesh::Box, bladeMaterial);
        }
        cbx::AnimClip spin;
        spin.duration = kSpinSeconds;
        spin.loop = true;
        spin.apply = [](cbx::Object& o, float t) {
            o.localRotation = glm::angleAxis(t * 6.2831853f, cbx::Vec3(0.0f, 1.0f, 0.0f));
        };
        auto& animator = blades.add<cbx::Animator>();
        animator.addState("spin", spin);
        animator.defaultState = "spin";

        propeller.add<propellerScript>().propellerVfx = vfx;
        return propeller;
    };
    return prefab;
}

} // namespace scene
