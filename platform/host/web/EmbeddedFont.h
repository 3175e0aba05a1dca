#pragma once
// The shipped font's outlines, compiled into the web build (it has no file system to read it from).
#include <cstdint>
#include <vector>

namespace cbx::web {

std::vector<std::uint8_t> embeddedFont();

} // namespace cbx::web
