#pragma once
// Text from one TrueType font: glyphs baked once into a single-channel atlas with
// stb_truetype, lines laid out into textured quads.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cbx::render {

struct GlyphQuad {
    float x0, y0, x1, y1; // pixels, y down, relative to the pen start on the baseline
    float s0, t0, s1, t1; // atlas coordinates
};

// The code points every font load bakes: the characters the game can show. The shipped font
// is cut down to these (scripts/subset-font), so a character added here must be added there.
const std::vector<int>& bakedCodePoints();

class Font {
  public:
    // Bakes ASCII, Latin-1 and the Turkish letters at `bakePixelHeight`. False when the bytes
    // are not a font stb_truetype can read.
    bool load(std::vector<std::uint8_t> ttf, float bakePixelHeight = 64.0f);
    bool loaded() const { return !atlas_.empty(); }
    int atlasSize() const { return atlasSize_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }

    // Quads of one line of UTF-8 text at `pixelHeight`; `width` gets the advance of the line.
    std::vector<GlyphQuad> layoutLine(std::string_view utf8, float pixelHeight, float& width) const;
    float lineWidth(std::string_view utf8, float pixelHeight) const;
    // Distance from the top of a line to its baseline, and the line height, at pixelHeight.
    float ascent(float pixelHeight) const { return ascent_ * pixelHeight / bakeHeight_; }
    float lineHeight(float pixelHeight) const { return lineGap_ * pixelHeight / bakeHeight_; }

  private:
    struct Glyph {
        float x0, y0, x1, y1, s0, t0, s1, t1, advance;
    };
    std::vector<std::uint8_t> ttf_;
    std::vector<std::uint8_t> atlas_;
    int atlasSize_ = 0;
    float bakeHeight_ = 64.0f;
    float ascent_ = 0.0f;
    float lineGap_ = 0.0f;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
};

// Decodes one code point from UTF-8 at `i` and advances `i`; invalid bytes give U+FFFD.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& i);

} // namespace cbx::render
