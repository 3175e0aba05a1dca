#pragma once
// Where the shipped font's outlines (GlyphOutlines.h) live: the repository's fonts folder
// natively; the web build has the file compiled in.
#include <cstdint>
#include <string>
#include <vector>

namespace cbx::render {

std::string fontFilePath();
// The font's bytes; empty when the file cannot be read.
std::vector<std::uint8_t> loadFontFile();

} // namespace cbx::render
