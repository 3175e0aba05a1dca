#pragma once
// The advertising manager: shows rewarded advertisements and routes their rewards by the
// purpose flags that the askers set. Minimal for now: the fields the askers write and the show
// call; the advertising feature fills in the rest.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class maxAdsScript : public cbx::Component {
public:
    bool revive = false;
    bool placeUnlock = false;
    bool multiplier = false;
    cbx::ObjectRef unlockingPlace;
    cbx::ObjectRef multiplierUi;
    std::string adInfo;

    void ShowRewardedAd();
};
