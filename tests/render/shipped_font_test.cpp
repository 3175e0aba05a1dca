// The shipped font is a cut-down DejaVu: every character the game bakes must still be in it.
#include <gtest/gtest.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "platform/render/Font.h"
#include "platform/render/FontFile.h"

namespace {

using namespace cbx::render;

TEST(ShippedFont, HasAGlyphForEveryBakedCharacter) {
    const std::vector<std::uint8_t> ttf = loadFontFile();
    ASSERT_FALSE(ttf.empty()) << "cannot read " << fontFilePath();
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, ttf.data(), 0)) << fontFilePath() << " is not a font";
    for (int cp : bakedCodePoints())
        EXPECT_NE(stbtt_FindGlyphIndex(&info, cp), 0)
            << "U+" << std::hex << cp << " is missing from " << fontFilePath()
            << ": add it to scripts/subset-font and run that script";
}

} // namespace
