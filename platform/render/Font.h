#pragma once
// Text from the shipped font's outlines (GlyphOutlines.h): glyphs packed into a single-channel
// atlas and drawn there on first use with stb_truetype's rasterizer, lines laid out into
// textured quads.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/GlyphOutlines.h"

namespace cbx::render {

struct GlyphQuad {
    float x0, y0, x1, y1; // pixels, y down, relative to the pen start on the baseline
    float s0, t0, s1, t1; // atlas coordinates
};

// The code points every font load bakes: the characters the game can show. The shipped font
// is cut down to these (scripts/subset-font), so a character added here must be added there;
// a font file without exactly these is refused.
const std::vector<int>& bakedCodePoints();

class Font {
  public:
    Font();
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    // Packs ASCII, Latin-1 and the Turkish letters at `bakePixelHeight` into one atlas; each
    // glyph is drawn into its place the first time a line uses it (most texts use a few dozen
    // of the ~200), so that loading costs little. False when the bytes are not an outline
    // file (readOutlineFont) of the baked characters.
    bool load(const std::vector<std::uint8_t>& outlines, float bakePixelHeight = 64.0f);
    bool loaded() const { return !atlas_.empty(); }
    int atlasSize() const { return atlasSize_; }
    // The atlas as drawn so far: glyphs not used yet are still blank.
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    // The box of the atlas drawn into since the last call, in pixels (false: none).
    bool takeChangedArea(int& x, int& y, int& width, int& height);
    // Whether any glyph is drawn in the atlas yet.
    bool anyDrawn() const;

    // Quads of one line of UTF-8 text at `pixelHeight`, its glyphs drawn into the atlas when
    // new; `width` gets the advance of the line.
    std::vector<GlyphQuad> layoutLine(std::string_view utf8, float pixelHeight, float& width);
    float lineWidth(std::string_view utf8, float pixelHeight) const;
    // Distance from the top of a line to its baseline, and the line height, at pixelHeight.
    float ascent(float pixelHeight) const { return ascent_ * pixelHeight / bakeHeight_; }
    float lineHeight(float pixelHeight) const { return lineGap_ * pixelHeight / bakeHeight_; }

  private:
    struct Glyph {
        float x0, y0, x1, y1, s0, t0, s1, t1, advance;
    };
    // Where a glyph's pixels go in the atlas, and whether they are there yet.
    struct Place {
        int x, y, w, h;
        bool drawn;
    };
    const Glyph* find(std::uint32_t cp) const;
    // Draws glyph `glyph` (an index into glyphs_) into its place in the atlas.
    void draw(std::size_t glyph);

    OutlineFont outlines_;
    std::vector<std::uint8_t> atlas_;
    int atlasSize_ = 0;
    float bakeHeight_ = 64.0f;
    float scale_ = 0.0f;
    float ascent_ = 0.0f;
    float lineGap_ = 0.0f;
    // One per bakedCodePoints() entry, in its (ascending) order, as are outlines_.glyphs.
    std::vector<Glyph> glyphs_;
    std::vector<Place> places_;
    int changedLeft_ = 0, changedTop_ = 0, changedRight_ = 0, changedBottom_ = 0;
};

// Decodes one code point from UTF-8 at `i` and advances `i`; invalid bytes give U+FFFD.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& i);

} // namespace cbx::render
