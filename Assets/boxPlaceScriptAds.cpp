#include "Assets/boxPlaceScript.h"
#include "Assets/maxAdsScript.h"
#include "platform/engine/Engine.h"

namespace cbx::game {

// Pressing an advertisement-locked cell asks the advertising manager for a rewarded
// advertisement; its reward unlocks the cell.
void boxPlaceScript::onPointerDown() {
    if (!locked || !rwLocked)
        return;
    auto* ads = engine().find("maxAds").get<maxAdsScript>();
    if (!ads)
        return;
    ads->adInfo = "place unlock";
    ads->unlockingPlace = objectRef();
    ads->placeUnlock = true;
    ads->ShowRewardedAd();
}

} // namespace cbx::game
