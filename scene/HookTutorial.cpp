#include "scene/SceneParts.h"

// tutorialScript on the hint chain: added here when that feature lands.
namespace scene {

void hookTutorial(cbx::Engine&, LevelScene&) {}

} // namespace scene
