#pragma once
// Small pictures of the board's elements, put together from UI rectangles in the board's own
// colours: the one-time cards show them large, the level road small beside each level.
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "scene/Progress.h"

namespace cbx {
class Engine;
class Object;
} // namespace cbx

namespace cbx::scene {

// The picture of `thing`, `size` square, centred at `offset` from the centre of `parent`.
cbx::Object& thingPicture(cbx::Engine& engine, const cbx::ObjectRef& parent, BoardThing thing,
                          cbx::Vec2 offset, float size);

} // namespace cbx::scene
