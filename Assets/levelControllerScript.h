#pragma once
// The level layouts: which level box stands on the board from the start, how many cells are
// usable, which are score-locked, advertisement-locked or removed. Also the level's count of
// randomly made balls.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cbx::game {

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
        int cell = 0;
        std::int32_t lockScore = 0;
    };
    // A short list kept in the row itself, so the table is constant data.
    template <class T, std::size_t N> struct List {
        T items[N] = {};
        std::size_t count = 0;
        constexpr List() = default;
        constexpr List(std::initializer_list<T> values) {
            for (const T& value : values)
                items[count++] = value;
        }
        constexpr const T* begin() const { return items; }
        constexpr const T* end() const { return items + count; }
    };
    struct Layout {
        int levelBox;    // -1: none
        int usableCells; // -1: not written
        List<CellLock, 5> scoreLocks;
        List<int, 2> adLocks;
        List<int, 4> removed;
    };
    static constexpr std::int32_t kAdLockScore = 10000;
    static constexpr std::int32_t kRemovedLockScore = 9995;
    // The row for a stored level (levels below 2: the empty row; 15 and above: the last).
    static const Layout& layoutFor(std::int32_t level);
};

} // namespace cbx::game
