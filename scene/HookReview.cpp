#include "Assets/reviewManagerScript.h"
#include "platform/engine/Object.h"
#include "scene/SceneParts.h"

using cbx::game::reviewManagerScript;

// The review prompt on "reviewController" (its card comes with the local review service).
namespace cbx::scene {

void hookReview(cbx::Engine&, LevelScene& scene) {
    scene.reviewController->add<reviewManagerScript>();
}

} // namespace cbx::scene
