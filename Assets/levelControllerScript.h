#pragma once
// The level layouts: which level box stands on the board from the start, how many cells are
// usable, which are score-locked, advertisement-locked or removed. Also the level's count of
// randomly made balls.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class levelControllerScript : public cbx::Component {
  public:
    // --- fields, in declaration order ---
    std::vector<cbx::ObjectRef> levelBoxes; // entry n: the box of level n (at least 15)
    std::vector<cbx::ObjectRef> places;     // the 20 cells
    cbx::ObjectRef gameController;
    std::int32_t ballCount = 0;

    void awake() override;

    void levelSet();
    void checkPlacesUnlock();

    // One row of the layout table.
    struct CellLock {
        int cell;
        std::int32_t lockScore;
    };
    struct Layout {
        int levelBox;    // -1: none
        int usableCells; // -1: not written
        std::vector<CellLock> scoreLocks;
        std::vector<int> adLocks;
        std::vector<int> removed;
    };
    static constexpr std::int32_t kAdLockScore = 10000;
    static constexpr std::int32_t kRemovedLockScore = 9995;
    // The row for a stored level (levels below 2: the empty row; 15 and above: the last).
    static const Layout& layoutFor(std::int32_t level);
};
