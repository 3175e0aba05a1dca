#include "Assets/boxPlaceScript.h"
#include "Assets/maxAdsScript.h"
#include "platform/engine/Engine.h"

// Pressing an advertisement-locked cell asks for a rewarded advertisement; its reward unlocks
// this cell (the advertising manager calls unlock() on unlockingPlace).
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
