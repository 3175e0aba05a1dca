#include "Assets/propellerScript.h"

#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace cbx::game {

namespace {

constexpr float kTargetRaise = 0.5f;
constexpr float kStraightFromZ = 0.1f;

gameControllerScript* gameOf(cbx::Engine& engine) {
    return engine.find("gameController").get<gameControllerScript>();
}

void clearPropellerActive(cbx::Engine& engine) {
    if (auto* game = gameOf(engine))
        game->propellerActive = false;
}

// Still standing on its cell: not destroyed, and not leaving at the end of this frame.
bool onTheBoard(const cbx::ObjectRef& container) {
    return container && !container->markedForDestroy();
}

} // namespace

void propellerScript::propellerSet() {
    const cbx::Vec3 p = object().position();
    target.y += kTargetRaise;
    curveMultiplier = target.x > p.x ? -1.0f : 1.0f;
    halfZ = (target.z - p.z) * 0.5f;
    // Each later test that holds overrides the earlier ones; at -5 or below the template's
    // own value stays.
    if (target.z > -5.0f)
        curveLimit = 0.02f;
    if (target.z > -3.0f)
        curveLimit = 0.08f;
    if (target.z > -1.0f)
        curveLimit = 0.25f;
    if (target.z > 2.0f)
        curveLimit = 0.35f;
    if (target.z > 4.0f)
        curveLimit = 0.45f;
}

void propellerScript::fixedUpdate() {
    // Arrived already in an earlier tick of this frame: the object leaves at the frame's end.
    if (object().markedForDestroy())
        return;
    cbx::Object& self = object();
    self.setPosition(cbx::moveTowards(self.position(), target, speed));
    if (!directMove) {
        // The offset compares the world z itself with halfZ, as the bow was tuned that way.
        const float f = curveLimit / halfZ * curveMultiplier;
        cbx::Vec3 p = self.position();
        if (p.z < halfZ)
            p.x += f;
        else
            p.x -= f;
        self.setPosition(p);
        if (target.z - p.z < halfZ)
            speed += static_cast<float>(cbx::Engine::kFixedDeltaTime) / 5.0f;
        if (target.z - p.z < kStraightFromZ)
            directMove = true;
    }
    if (cbx::arrived(self.position(), target))
        propellerFin();
}

void propellerScript::propellerFin() {
    if (!onTheBoard(container)) {
        targetLost();
        return;
    }
    if (auto* hit = container.get<containerScript>())
        hit->propellerHit();
    if (propellerVfx)
        engine().instantiate(propellerVfx, object().position());
    clearPropellerActive(engine());
    engine().destroy(objectRef());
}

void propellerScript::targetLost() {
    auto* game = gameOf(engine());
    if (cbx::ObjectRef next = game ? game->propellerTargetPick() : cbx::ObjectRef(); next) {
        // On from here, straight: the bow belongs to the flight from the launch point.
        engine().log("propeller target gone: on to " + next->name);
        container = next;
        target = next->position();
        target.y += kTargetRaise;
        directMove = true;
        return;
    }
    engine().log("propeller target gone and no container left on the board: its cost comes back");
    if (game && !refunded_)
        game->propellerRefund(paid);
    refunded_ = true;
    clearPropellerActive(engine());
    engine().destroy(objectRef());
}

} // namespace cbx::game
