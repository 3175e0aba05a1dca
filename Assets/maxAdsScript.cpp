#include "Assets/maxAdsScript.h"

// Shows nothing yet: the advertising feature brings the service calls and the reward routing.
void maxAdsScript::ShowRewardedAd() {}
