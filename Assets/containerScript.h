#pragma once
// A container: nine ball slots holding balls of at most two colours. This file declares all
// its fields; the filling at start-up is in containerScript.cpp, and the other behaviours in
// the files beside it: containerScriptPlacement.cpp (glides, landing, checkBoxPlace),
// containerScriptMatch.cpp (neighbour scan and ball transfer), containerScriptCompletion.cpp
// (burst and removal), containerScriptRescue.cpp and containerScriptPropeller.cpp.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Render.h"
#include "platform/engine/Routine.h"

namespace cbx::game {

class boxPlaceScript;

class containerScript : public cbx::Component {
  public:
    // No second colour.
    static constexpr std::int32_t kNoColor = 999;

    // --- fields, in declaration order ---
    std::int32_t ballSelection = 0;
    std::int32_t ballSelection2 = 0;
    std::vector<cbx::MaterialRef> mats; // ball material per colour index
    std::vector<cbx::ObjectRef> balls;  // 9 slots
    cbx::Prefab ballPref;
    std::int32_t ballSummonCount = 0;
    std::int32_t ballSummonCount2 = 0;
    std::vector<cbx::ObjectRef> ballPlaces; // 9 slot anchors, children of the container
    cbx::ObjectRef selectedBoxPlace;
    cbx::ObjectRef selectedBoxPlace2;
    cbx::Vec3 firstPlace{0.0f};
    cbx::Vec3 boxPlaceVector{0.0f};
    bool moveToBoxPlace = false;
    bool moveToFirstPlace = false;
    bool active = false;
    bool placed = false;
    std::int32_t firstColorCount = 0;
    std::int32_t secondColorCount = 0;
    std::int32_t firstColor = 0;
    std::int32_t secondColor = 0;
    std::vector<cbx::ObjectRef> contsAround;
    std::vector<cbx::ObjectRef> contsAroundForCheck;
    std::vector<cbx::ObjectRef> contsSameColor;
    std::int32_t contsSameColorCount = 0;
    cbx::ObjectRef gameController;
    std::int32_t colorLimit = 4;
    std::int32_t colorLimitAdd = 0;
    bool fullSame = false;
    bool random = true;
    bool startOnScene = false;
    bool organize = false;
    std::vector<cbx::ObjectRef> firstColorsOrganize;
    std::vector<cbx::ObjectRef> secondColorsOrganize;
    cbx::ObjectRef levelController;
    std::vector<cbx::ObjectRef> firstColorImportance;
    std::vector<cbx::ObjectRef> secondColorImportance;
    bool onCheck = false;
    bool waited = false;
    // One of the three a rescue brings (the test hook that lays out dock groups passes it by).
    bool rescue = false;

    // --- engine entry points ---
    void start() override;       // the filling (containerScript.cpp)
    void update() override;      // cell highlight (containerScriptPlacement.cpp)
    void fixedUpdate() override; // glides and landing (containerScriptPlacement.cpp)

    // --- filling (containerScript.cpp) ---
    void ballSummon();
    void ballSummonFailSpecial();
    void ballSummonContOnScene();
    void colorCountCheck();
    void notRandomBallSUmmon();
    // Clones a ball of colour `color` into slot `slot` (a child of this container).
    void makeBall(int slot, std::int32_t color);

    // --- placement (containerScriptPlacement.cpp) ---
    void checkBoxPlace();
    // The removed cell whose place holds `point` (where the highlight's ray met the ground), or
    // nullptr.
    boxPlaceScript* removedCellAt(cbx::Vec3 point) const;

    // --- neighbour scan and ball transfer (containerScriptMatch.cpp) ---
    void checkContsAround();
    void checkContsAround2();
    void firstImportanceSet(int ballCount, cbx::ObjectRef contImp);
    void secondImportanceSet(int ballCount, cbx::ObjectRef contImp);
    void check();

    // --- completion (containerScriptCompletion.cpp) ---
    void containerFUll();
    cbx::Routine containerFUll2();
    void containerDestroy();

    // --- propeller and rescue (containerScriptPropeller.cpp, containerScriptRescue.cpp) ---
    void propellerHit();
    void failAround1Set();
    void failAround2Set();

  private:
    // The examination routine that check() starts (containerScriptMatch.cpp).
    cbx::Routine checkFunc();
};

} // namespace cbx::game
