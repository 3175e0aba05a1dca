// The TrueType file the shipped outline font is made from (scripts/font-outlines): the render
// tests compare the game's own reading of the outlines with stb_truetype's of this file.
// Header-only, like the rest of this folder.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace testsupport {

inline constexpr const char* kTrueTypeFont = COLORBOX_FONT_DIR "/DejaVuSans-Bold.ttf";

// Its bytes; empty when it cannot be read.
inline std::vector<std::uint8_t> trueTypeFont() {
    std::ifstream file(kTrueTypeFont, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

} // namespace testsupport
