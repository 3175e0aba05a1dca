// A ball's glide to its new slot, its move sound and its burst.
#include "Assets/ballScript.h"

#include "Assets/containerScript.h"
#include "Assets/uiBallVfxScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Render.h"
#include "platform/services/haptics/Haptics.h"

namespace cbx::game {

namespace {
// This is a distance per tick, not per second, so the glide's duration follows the tick rate: a
// slot 1.0 away takes about five ticks.
constexpr float kBallStep = 0.2f; // per physics tick
}

// Runs the glide that receiveBall() and regroup() request by setting targetVector and
// moveToTarget; the flag is cleared here on arrival, so later ticks do nothing.
void ballScript::fixedUpdate() {
    if (!moveToTarget)
        return;
    auto* animator = object().get<cbx::Animator>();
    if (animator)
        animator->setBool("up", true);
    object().setPosition(cbx::moveTowards(object().position(), targetVector, kBallStep));
    if (!cbx::arrived(object().position(), targetVector))
        return;
    if (animator)
        animator->setBool("up", false);
    moveToTarget = false;
    // pullLoop() sets lastBall on the ball that brings a container to nine of one colour. Testing
    // it after arrival holds the burst back until that ball has landed.
    if (!lastBall)
        return;
    if (auto* full = container.get<containerScript>())
        full->containerFUll();
}

void ballScript::ballMoveSoundPlay() {
    if (!ballMoveSound)
        return;
    cbx::ObjectRef sound =
        engine().instantiate(ballMoveSound, object().position(), object().rotation());
    if (auto* source = sound.get<cbx::AudioSource>())
        source->pitch = engine().random().range(0.9f, 1.1f);
}

void ballScript::ballFinal() {
    if (auto* animator = object().get<cbx::Animator>())
        animator->setBool("ballExplode", true);
}

void ballScript::explodeFunc() {
    if (auto& haptics = engine().services().haptics)
        haptics->softImpact();
    const cbx::Vec3 at = object().position();
    // A colour outside the list, or one whose entry is empty, bursts without this effect.
    if (ballColor >= 0 && ballColor < static_cast<std::int32_t>(explodeVfx.size()) &&
        explodeVfx[ballColor])
        engine().instantiate(explodeVfx[ballColor], at, object().rotation());
    if (UIvfxPref) {
        cbx::ObjectRef icon = engine().instantiate(UIvfxPref, at);
        if (auto* flying = icon.get<uiBallVfxScript>())
            flying->setBallImg(ballColor);
    }
    // Removal comes after the effects, which are already placed by then. containerFUll2() sets
    // this flag on the ball in slot 8.
    if (contDestroyBall) {
        if (auto* full = container.get<containerScript>())
            full->containerDestroy();
    }
}

} // namespace cbx::game
