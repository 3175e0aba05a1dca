#pragma once
// Where the shipped font lives: the repository's assets folder natively, the file embedded
// in the page's data on the web.
#include <cstdint>
#include <string>
#include <vector>

namespace cbx::render {

std::string fontFilePath();
// The font's bytes; empty when the file cannot be read.
std::vector<std::uint8_t> loadFontFile();

} // namespace cbx::render
