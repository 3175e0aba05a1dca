#include "scene/ThingPicture.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

namespace cbx::scene {

namespace {

// Colours of the board: a cell's floor, a locked cell's, the board under a removed one, and a
// box's walls.
constexpr glm::vec4 kCellFloor{0.23f, 0.26f, 0.32f, 1.0f};
constexpr glm::vec4 kLockedFloor{0.12f, 0.13f, 0.17f, 1.0f};
constexpr glm::vec4 kHoleRim{0.5f, 0.55f, 0.65f, 1.0f};
constexpr glm::vec4 kBoxWall{0.86f, 0.88f, 0.93f, 1.0f};
// The padlock and the advertisement plate as the cells show them.
constexpr glm::vec4 kPadlockGold{0.98f, 0.78f, 0.22f, 1.0f};
constexpr glm::vec4 kAdPlate{0.2f, 0.68f, 0.38f, 1.0f};

cbx::Object& piece(cbx::Engine& engine, const cbx::ObjectRef& parent, const char* name,
                   cbx::Vec2 offset, cbx::Vec2 size, const char* picture, glm::vec4 color) {
    cbx::Object& o = uiRect(engine, name, parent, {0.5f, 0.5f}, offset, size);
    auto& image = o.add<cbx::UIImage>();
    if (picture)
        image.picture = picture;
    image.color = color;
    return o;
}

glm::vec4 ballColor(int index) { return ballMaterials()[static_cast<std::size_t>(index)]->color; }

// A box seen from above: its walls and nine balls, the first `firstCount` of colour `first`,
// the rest of `second`.
void box(cbx::Engine& engine, const cbx::ObjectRef& parent, float size, int first, int firstCount,
         int second) {
    cbx::Object& walls =
        piece(engine, parent, "box", {0.0f, 0.0f}, cbx::Vec2(size * 0.8f), "panel", kBoxWall);
    const float step = size * 0.24f;
    for (int i = 0; i < 9; ++i) {
        const cbx::Vec2 at{(i % 3 - 1) * step, (i / 3 - 1) * step};
        piece(engine, walls.ref(), "ball", at, cbx::Vec2(size * 0.2f), "ball",
              ballColor(i < firstCount ? first : second));
    }
}

} // namespace

cbx::Object& thingPicture(cbx::Engine& engine, const cbx::ObjectRef& parent, BoardThing thing,
                          cbx::Vec2 offset, float size) {
    cbx::Object& frame =
        uiRect(engine, "thingPicture", parent, {0.5f, 0.5f}, offset, cbx::Vec2(size));
    const cbx::ObjectRef at = frame.ref();
    const cbx::Vec2 full(size);
    switch (thing) {
    case BoardThing::TwoColorBox:
        box(engine, at, size, 1, 5, 5);
        break;
    case BoardThing::StartBox:
        piece(engine, at, "cell", {0.0f, 0.0f}, full, "panel", kCellFloor);
        box(engine, at, size * 0.9f, 0, 4, 3);
        break;
    case BoardThing::Padlock:
        piece(engine, at, "cell", {0.0f, 0.0f}, full, "panel", kLockedFloor);
        piece(engine, at, "lock", {0.0f, 0.0f}, full * 0.7f, "lock", kPadlockGold);
        break;
    case BoardThing::AdCell:
        piece(engine, at, "cell", {0.0f, 0.0f}, full, "panel", kLockedFloor);
        piece(engine, at, "plate", {0.0f, 0.0f}, full * 0.8f, "panel", kAdPlate);
        piece(engine, at, "mark", {0.0f, 0.0f}, full * 0.62f, "adMark", glm::vec4(1.0f));
        break;
    case BoardThing::RemovedCell: {
        // Only the rim of where the cell was, the board's dark showing through.
        cbx::Object& rim = piece(engine, at, "rim", {0.0f, 0.0f}, full, "panel", kHoleRim);
        piece(engine, rim.ref(), "hole", {0.0f, 0.0f}, full * 0.84f, "panel",
              {0.05f, 0.06f, 0.08f, 1.0f});
        break;
    }
    }
    return frame;
}

} // namespace cbx::scene
