#include <algorithm>

#include "Assets/tutorialScript.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

// The hint chain of the first level: each hint names the next. The UI draws rectangles, not
// scales, so each hint's size follows its scale (zero hides it, 0.22 is its sized-up look).
namespace scene {

namespace {

constexpr float kHintSceneScale = 0.18f;
constexpr float kHintPixelsPerScale = 1200.0f;

class hintSizeView : public cbx::Component {
  public:
    void update() override {
        if (auto* rect = object().get<cbx::UIRect>())
            rect->size = cbx::Vec2(std::max(0.0f, object().localScale.x) * kHintPixelsPerScale);
    }
};

} // namespace

void hookTutorial(cbx::Engine&, LevelScene& scene) {
    const auto& hints = scene.tutorialHints;
    for (std::size_t i = 0; i < hints.size(); ++i) {
        if (!hints[i])
            continue;
        cbx::Object& hint = *hints[i];
        auto& script = hint.add<tutorialScript>();
        if (i + 1 < hints.size())
            script.nextTutorial = hints[i + 1];
        hint.localScale = cbx::Vec3(kHintSceneScale);
        if (auto* rect = hint.get<cbx::UIRect>())
            rect->size = cbx::Vec2(kHintSceneScale * kHintPixelsPerScale);
        hint.add<hintSizeView>();
    }
}

} // namespace scene
