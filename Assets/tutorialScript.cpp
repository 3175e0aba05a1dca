/*
 * Scales a hint up after a delay. On tutorialNext() the hint is hidden at once, and destroyTutor()
 * later points the controller's `tutorial` at the next hint, shows that one and destroys this one.
 */
#include "Assets/tutorialScript.h"

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"

namespace cbx::game {

namespace {
gameControllerScript* controller(cbx::Engine& engine) {
    return engine.find("gameController").get<gameControllerScript>();
}
} // namespace

void tutorialScript::start() { invoke(&tutorialScript::sizeUp, kSizeUpDelay); }

void tutorialScript::sizeUp() {
    if (nextTutorial)
        object().localScale = cbx::Vec3(kSizeUpScale);
}

void tutorialScript::tutorialNext() {
    if (auto* game = controller(engine()))
        game->tutorial.reset();
    object().localScale = cbx::Vec3(0.0f);
    invoke(&tutorialScript::destroyTutor, kChangeDelay);
}

void tutorialScript::destroyTutor() {
    // The last hint has no successor: it is neither replaced nor destroyed, just left at zero
    // scale.
    if (!nextTutorial)
        return;
    if (auto* game = controller(engine()))
        game->tutorial = nextTutorial;
    nextTutorial->setActive(true);
    engine().destroy(objectRef());
}

} // namespace cbx::game
