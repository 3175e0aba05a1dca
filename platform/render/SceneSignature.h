#pragma once
// A hash of everything the renderer would draw. When it has not changed since the last drawn
// frame, the host skips drawing (a phone's battery is spared while nothing moves).
#include <cstdint>

#include "platform/engine/Math.h"

namespace cbx {
class Engine;
}

namespace cbx::render {

std::uint64_t sceneSignature(const Engine& engine, Vec2 framebufferSize);

} // namespace cbx::render
