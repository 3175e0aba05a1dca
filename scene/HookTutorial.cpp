#include "Assets/tutorialScript.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

using cbx::game::tutorialScript;

// The hint chain of the first level: each hint names the next. A hint's rectangle is drawn at
// its scale: the scene's 0.18 to start with, 0.22 once sized up, nothing at zero.
namespace cbx::scene {

namespace {
constexpr float kHintSceneScale = 0.18f;
constexpr float kHintSize = 1200.0f;          // reference pixels at scale 1
constexpr cbx::Vec2 kFingertip{0.44f, 0.96f}; // in the "handDown" picture
} // namespace

void hookTutorial(cbx::Engine& engine, LevelScene& scene) {
    const auto& hints = scene.tutorialHints;
    for (std::size_t i = 0; i < hints.size(); ++i) {
        if (!hints[i])
            continue;
        cbx::Object& hint = *hints[i];
        auto& script = hint.add<tutorialScript>();
        if (i + 1 < hints.size())
            script.nextTutorial = hints[i + 1];
        hint.localScale = cbx::Vec3(kHintSceneScale);
        if (auto* rect = hint.get<cbx::UIRect>()) {
            rect->size = cbx::Vec2(kHintSize);
            // The hand's fingertip is the point it shows, and it grows about that point.
            rect->pivot = kFingertip;
        }
    }
    buildTutorialGuide(engine, scene);
}

} // namespace cbx::scene
