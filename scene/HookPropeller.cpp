// Propeller power-up in the scene: the propeller template with its spinning blades and the puff
// it leaves where it takes a container away.
#include <cmath>
#include <vector>

#include "Assets/destroyAnyScript.h"
#include "Assets/propellerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "scene/SceneParts.h"

using cbx::game::destroyAnyScript;
using cbx::game::propellerScript;

namespace cbx::scene {

namespace {

// Builds the propeller prefab: a torus body, a looping blade spin, a fading trail behind it, and
// the burst of puffs handed to propellerScript as a prefab. The burst's prefab is made first and
// captured by the build function, so a propeller carries it from the moment it is built. Trail and
// blades are children of the propeller: the animator turns the blades, while propellerTrail places
// the puffs on each update from the positions it remembers.
constexpr double kSpinSeconds = 0.25;
constexpr float kPuffLifetime = 0.6f;

cbx::Prefab makePropellerVfxTemplate() {
    cbx::Prefab prefab;
    prefab.name = "propellerVfx";
    prefab.build = [](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& puff = engine.createObject("propellerVfx");
        auto& sound = puff.add<cbx::AudioSource>();
        sound.clip = "pop";
        // The same constant times the grow clips below, so the bits finish shrinking about when
        // the whole burst is removed.
        puff.add<destroyAnyScript>().destTime = kPuffLifetime;
        const auto material = cbx::makeMaterial("propeller puff", {0.95f, 0.95f, 1.0f, 0.8f});
        for (int i = 0; i < 6; ++i) {
            cbx::Object& bit = engine.createObject("puff", puff.ref());
            const float a = static_cast<float>(i) * 1.0471976f; // a sixth of a turn
            // Six bits stand evenly on a circle of radius 0.2 in the XZ plane; bit 1, at 60
            // degrees, starts near (0.1, 0, 0.173).
            bit.localPosition = {std::cos(a) * 0.2f, 0.0f, std::sin(a) * 0.2f};
            addMesh(bit, cbx::Mesh::Sphere, material);
            cbx::AnimClip grow;
            grow.duration = kPuffLifetime;
            // The start offset is captured by value because the clip overwrites localPosition;
            // scaling the current position instead would compound from frame to frame. From t = 0
            // to 1 a bit moves from 0.2 out to 0.7 while its scale falls from 0.27 to 0.02.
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

constexpr int kTrailLength = 10;

// The streak behind a flying propeller: puffs at the points it passed in the last frames,
// thinning out toward the oldest. It only reads where the propeller is; the flight is
// propellerScript's alone.
class propellerTrail : public cbx::Component {
  public:
    std::vector<cbx::ObjectRef> puffs; // children, newest first

    // puffs must be filled before the first update and keep its length afterwards: the history
    // takes its size from it once, and pop_back on an empty vector is undefined. addTrail fills it
    // while the propeller is being built.
    void update() override {
        const cbx::Vec3 here = object().position();
        if (passed_.empty())
            passed_.assign(puffs.size(), here);
        // Dropping the oldest point and inserting the newest keeps the length fixed, so passed_[i]
        // is the position i updates ago and puff 0 sits on the propeller itself.
        passed_.pop_back();
        passed_.insert(passed_.begin(), here);
        const cbx::Vec3 scale = object().lossyScale();
        // Puffs are children and would move along with the propeller, so each is set back by the
        // world offset, divided by the scale to make it local: at scale 2, a point one unit behind
        // becomes half a local unit.
        for (std::size_t i = 0; i < puffs.size(); ++i)
            if (cbx::Object* puff = puffs[i].get())
                puff->localPosition = (passed_[i] - here) / scale;
    }

  private:
    std::vector<cbx::Vec3> passed_;
};

void addTrail(cbx::Engine& engine, cbx::Object& propeller) {
    // Made once and shared by later propellers. Alpha falls from 0.55 for puff 0 to 0.055 for puff
    // 9.
    static const auto materials = [] {
        std::vector<cbx::MaterialRef> made;
        for (int i = 0; i < kTrailLength; ++i) {
            const float a = 0.55f * (1.0f - static_cast<float>(i) / kTrailLength);
            made.push_back(cbx::makeMaterial("propeller trail", {0.85f, 0.95f, 1.0f, a}));
        }
        return made;
    }();
    auto& trail = propeller.add<propellerTrail>();
    for (int i = 0; i < kTrailLength; ++i) {
        cbx::Object& puff = engine.createObject("trail", propeller.ref());
        // Sizes shrink from 0.45 to about 0.17, in the same newest-to-oldest order as the
        // materials and the puffs list.
        puff.localScale = cbx::Vec3(0.45f * (1.0f - 0.07f * static_cast<float>(i)));
        addMesh(puff, cbx::Mesh::Sphere, materials[static_cast<std::size_t>(i)]);
        trail.puffs.push_back(puff.ref());
    }
}

} // namespace

cbx::Prefab makePropellerTemplate() {
    const cbx::Prefab vfx = makePropellerVfxTemplate();
    cbx::Prefab prefab;
    prefab.name = "propeller";
    prefab.build = [vfx](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& propeller = engine.createObject("propeller");
        // About a cell across: seen at once wherever it flies over the board.
        propeller.localScale = cbx::Vec3(1.0f);
        addMesh(propeller, cbx::Mesh::Torus,
                cbx::makeMaterial("propeller", {0.9f, 0.9f, 0.95f, 1.0f}));

        cbx::Object& blades = engine.createObject("blades", propeller.ref());
        blades.localPosition = {0.0f, 0.15f, 0.0f};
        const auto bladeMaterial = cbx::makeMaterial("propeller blade", {0.95f, 0.4f, 0.3f, 1.0f});
        for (int i = 0; i < 2; ++i) {
            cbx::Object& blade = engine.createObject("blade", blades.ref());
            // One box is long in X and the other in Z, so together they form a cross of four arms.
            blade.localScale =
                i == 0 ? cbx::Vec3(1.4f, 0.04f, 0.18f) : cbx::Vec3(0.18f, 0.04f, 1.4f);
            addMesh(blade, cbx::Mesh::Box, bladeMaterial);
        }
        cbx::AnimClip spin;
        spin.duration = kSpinSeconds;
        spin.loop = true;
        spin.apply = [](cbx::Object& o, float t) {
            // A cycle is one full turn and ends in the pose it began with, so the loop shows no
            // jump. The clip sits on the blades object; turning the propeller itself would swing
            // its trail puffs around too.
            o.localRotation = glm::angleAxis(t * 6.2831853f, cbx::Vec3(0.0f, 1.0f, 0.0f));
        };
        auto& animator = blades.add<cbx::Animator>();
        animator.addState("spin", spin);
        animator.defaultState = "spin";

        propeller.add<propellerScript>().propellerVfx = vfx;
        addTrail(engine, propeller);
        return propeller;
    };
    return prefab;
}

} // namespace cbx::scene
