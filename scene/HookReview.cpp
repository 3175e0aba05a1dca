#include "scene/SceneParts.h"

// reviewManagerScript on reviewController, the review card: added here when that feature lands.
namespace scene {

void hookReview(cbx::Engine&, LevelScene&) {}

} // namespace scene
