#pragma once
// The coin multiplier bar of the level-won window: an indicator passes over the x1.25, x1.5
// and x2 zones (its animation sets the zone flags); a rewarded advertisement stops it and pays
// 20 coins times the zone's factor.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cbx::game {

class coinMultiplierScript : public cbx::Component {
  public:
    // --- fields, in declaration order ---
    cbx::ObjectRef maxAds;
    bool m125 = false;
    bool m150 = false;
    bool m300 = false; // the x2 zone
    cbx::ObjectRef multiplierText;
    cbx::ObjectRef multiplierText2;
    std::string activeGreen;
    std::string inactiveBut;
    cbx::ObjectRef multipButSprite;

    void start() override;
    void update() override;

    void multiplierRw();
    void multiplierStop();

  private:
    void setLabel(const char* label);
    // The factor of the zone the indicator stood in when the player took the multiplier (0:
    // not taken): the reward pays that zone, whatever the flags read when it arrives.
    float takenFactor_ = 0.0f;
    // The factor the zone flags name now, the earlier flag first (0: none set).
    float flaggedFactor() const;
};

} // namespace cbx::game
