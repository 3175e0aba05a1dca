#include "scene/SceneParts.h"

// shopScript, the multiplier bar, the coin packs and the bought window: added here when that
// feature lands.
namespace scene {

void hookShop(cbx::Engine&, LevelScene&) {}

} // namespace scene
