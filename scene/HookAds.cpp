#include "scene/SceneParts.h"

// maxAdsScript on maxAds, the ad card: added here when that feature lands.
namespace scene {

void hookAds(cbx::Engine&, LevelScene&) {}

} // namespace scene
