#include "Assets/ballScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "scene/SceneParts.h"

// Placement and balls: the ball's animations, effects, icon and move sound, and the cursor.
// Minimal until that feature fills it in: a burst state that calls explodeFunc once.
namespace scene {

void decorateBall(cbx::Engine&, cbx::Object& ball) {
    auto& animator = ball.add<cbx::Animator>();
    cbx::AnimClip burst;
    burst.duration = 0.2;
    burst.events.push_back({0.1, [](cbx::Object& o) {
                                if (auto* b = o.get<ballScript>()) b->explodeFunc();
                            }});
    animator.addState("ballExplode", burst);
    animator.addTransition({"", "ballExplode", true, "ballExplode"});
}

void decorateContainer(cbx::Engine&, cbx::Object&) {}

void hookPlay(cbx::Engine&, LevelScene&) {}

} // namespace scene
