#pragma once
// The coin multiplier bar of the level-won window: an indicator passes over the x1.25, x1.5
// and x2 zones (its animation sets the zone flags); a rewarded advertisement stops it and pays
// 20 coins times the zone's factor.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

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
};
