// The shipped font is a cut-down DejaVu: every character the game bakes must still be in it,
// and the outlines the game reads must be the ones of the TrueType file they are made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "platform/render/Font.h"
#include "platform/render/FontFile.h"
#include "platform/render/GlyphOutlines.h"
#include "tests/support/TrueTypeFont.h"

namespace {

using namespace cbx::render;

using testsupport::kTrueTypeFont;

TEST(ShippedFont, HasAGlyphForEveryBakedCharacter) {
    const std::vector<std::uint8_t> ttf = testsupport::trueTypeFont();
    stbtt_fontinfo info;
    ASSERT_TRUE(!ttf.empty() && stbtt_InitFont(&info, ttf.data(), 0)) << kTrueTypeFont;
    for (int cp : bakedCodePoints())
        EXPECT_NE(stbtt_FindGlyphIndex(&info, cp), 0)
            << "U+" << std::hex << cp << " is missing from " << kTrueTypeFont
            << ": add it to scripts/subset-font and run that script";

    // The outline file: the same characters, the same outlines point for point, and advances.
    const std::vector<std::uint8_t> bytes = loadFontFile();
    OutlineFont font;
    ASSERT_TRUE(readOutlineFont(bytes, font))
        << fontFilePath() << " cannot be read: run scripts/subset-font";
    ASSERT_EQ(font.glyphs.size(), bakedCodePoints().size())
        << fontFilePath() << " is not made for the baked characters: run scripts/subset-font";
    const std::string notice = "Copyright (c) 2003 by Bitstream, Inc.";
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), notice.begin(), notice.end()), bytes.end())
        << "the copyright notice must go with the font";
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    EXPECT_EQ(font.ascent, ascent);
    EXPECT_EQ(font.descent, descent);
    EXPECT_EQ(font.lineGap, gap);
    for (const OutlineGlyph& g : font.glyphs) {
        const int glyph = stbtt_FindGlyphIndex(&info, g.codePoint);
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
        EXPECT_EQ(g.advance, advance) << "U+" << std::hex << g.codePoint;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (stbtt_GetGlyphBox(&info, glyph, &x0, &y0, &x1, &y1)) {
            EXPECT_EQ((std::vector<int>{g.x0, g.y0, g.x1, g.y1}),
                      (std::vector<int>{x0, y0, x1, y1}))
                << "U+" << std::hex << g.codePoint;
        }
        // The path the rasterizer gets: stb_truetype's own from the TrueType file, step for step.
        stbtt_vertex* vertices = nullptr;
        const int count = stbtt_GetGlyphShape(&info, glyph, &vertices);
        std::vector<std::vector<int>> expected;
        for (int v = 0; v < count; ++v) {
            const stbtt_vertex& p = vertices[v];
            const bool curve = p.type == STBTT_vcurve;
            expected.push_back({p.type, p.x, p.y, curve ? p.cx : 0, curve ? p.cy : 0});
        }
        stbtt_FreeShape(&info, vertices);
        const int kinds[] = {STBTT_vmove, STBTT_vline, STBTT_vcurve};
        std::vector<std::vector<int>> got;
        for (const OutlineStep& step : outlinePath(font, g))
            got.push_back({kinds[step.kind], step.x, step.y, step.cx, step.cy});
        EXPECT_EQ(got, expected) << "U+" << std::hex << g.codePoint;
    }
}

} // namespace
