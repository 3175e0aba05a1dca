/*
 * Moves a ball icon towards the score target on each physics tick, along a bow or straight, and
 * counts one point at the end. start() looks up the target and draws the bow's width and side at
 * random. Either a "Finish" trigger or the timer in update() ends the flight, and both go through
 * finish().
 */
#include "Assets/uiBallVfxScript.h"

#include "Assets/gameControllerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"

namespace cbx::game {

namespace {
constexpr float kDirectStep = 0.2f; // per physics tick
constexpr float kCurveStep = 0.3f;  // per physics tick
constexpr float kDirectFromZ = 4.0f;
constexpr float kLateZ = 7.0f;
constexpr float kLateStraight = 0.5f;
constexpr float kLateFinish = 1.0f;
} // namespace

void uiBallVfxScript::setBallImg(int color) {
    // A colour outside the list shows no image, but the icon still flies and scores.
    if (color < 0 || color >= static_cast<int>(ballImgs.size()))
        return;
    if (ballImgs[color])
        ballImgs[color]->setActive(true);
}

void uiBallVfxScript::start() {
    target = engine().find("targetImg");
    const cbx::Vec3 here = object().position();
    if (target)
        halfZ = target->position().z - here.z;
    curveLimit = engine().random().range(0.2f, 0.5f);
    curveLR = engine().random().range(0, 9) < 5 ? -1.0f : 1.0f;
    if (here.z > kDirectFromZ)
        directMove = true;
}

void uiBallVfxScript::fixedUpdate() {
    if (!target || finished)
        return;
    const cbx::Vec3 goal = target->position();
    if (directMove) {
        object().setPosition(cbx::moveTowards(object().position(), goal, kDirectStep));
        return;
    }
    cbx::Vec3 p = cbx::moveTowards(object().position(), goal, kCurveStep);
    // halfZ of 0 would make the bow infinite; such an icon starts on the target's
    // line anyway.
    const float m = halfZ != 0.0f ? curveLimit / halfZ * curveLR : 0.0f;
    // With halfZ 8, curveLimit 0.4 and curveLR 1, m is 0.05: x gains 0.05 a tick while p.z is
    // below 8 and loses 0.05 a tick from there on.
    p.x += p.z < halfZ ? m : -m;
    object().setPosition(p);
}

void uiBallVfxScript::update() {
    if (finished || object().position().z <= kLateZ)
        return;
    // Only time spent beyond kLateZ counts: after 0.5 s the icon flies straight, and after 1 s it
    // finishes even without a trigger contact.
    destroySayac += static_cast<float>(engine().deltaTime());
    if (destroySayac > kLateStraight)
        directMove = true;
    if (destroySayac > kLateFinish)
        finish();
}

void uiBallVfxScript::onTriggerEnter(cbx::Collider& other) {
    if (other.object().tag == "Finish")
        finish();
}

void uiBallVfxScript::finish() {
    if (finished)
        return;
    finished = true;
    // Without a target only the animation is skipped; the point still counts.
    if (target) {
        if (auto* animator = target->get<cbx::Animator>())
            animator->play("uiTargetCountAnim");
    }
    if (auto* controller = engine().find("gameController").get<gameControllerScript>())
        controller->barNtextSet(1);
    engine().destroy(objectRef());
}

} // namespace cbx::game
