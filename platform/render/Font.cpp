#include "platform/render/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace cbx::render {

std::uint32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

namespace {

// stb_truetype trusts its input; a cut-off or damaged file must not crash the game, so the
// table directory is checked to lie inside the bytes first.
bool plausibleFont(const std::vector<std::uint8_t>& bytes) {
    auto u16 = [&](std::size_t at) { return (bytes[at] << 8) | bytes[at + 1]; };
    auto u32 = [&](std::size_t at) {
        return (static_cast<std::uint32_t>(u16(at)) << 16) |
               static_cast<std::uint32_t>(u16(at + 2));
    };
    if (bytes.size() < 12)
        return false;
    const std::uint32_t tag = u32(0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */)
        return false;
    const std::size_t tables = u16(4);
    if (tables == 0 || 12 + tables * 16 > bytes.size())
        return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::uint64_t offset = u32(12 + i * 16 + 8), length = u32(12 + i * 16 + 12);
        if (offset + length > bytes.size())
            return false;
    }
    return true;
}

} // namespace

const std::vector<int>& bakedCodePoints() {
    static const std::vector<int> codes = [] {
        std::vector<int> c;
        for (int i = 32; i < 127; ++i)
            c.push_back(i);
        for (int i = 160; i < 256; ++i)
            c.push_back(i);
        // Turkish letters beyond Latin-1, bullet, ellipsis, lira sign, replacement character.
        for (int i : {0x11E, 0x11F, 0x130, 0x131, 0x15E, 0x15F, 0x2022, 0x2026, 0x20BA, 0xFFFD})
            c.push_back(i);
        return c;
    }();
    return codes;
}

bool Font::load(std::vector<std::uint8_t> ttf, float bakePixelHeight) {
    if (!plausibleFont(ttf))
        return false;
    ttf_ = std::move(ttf);
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf_.data(), 0))
        return false;
    bakeHeight_ = bakePixelHeight;
    const float scale = stbtt_ScaleForPixelHeight(&info, bakePixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = ascent * scale;
    lineGap_ = (ascent - descent + gap) * scale;

    const std::vector<int>& codes = bakedCodePoints();
    std::vector<stbtt_packedchar> packed(codes.size());
    stbtt_pack_range range{};
    range.font_size = bakePixelHeight;
    range.array_of_unicode_codepoints = const_cast<int*>(codes.data());
    range.num_chars = static_cast<int>(codes.size());
    range.chardata_for_range = packed.data();

    for (int size = 512; size <= 2048; size *= 2) {
        std::vector<std::uint8_t> atlas(static_cast<std::size_t>(size) * size, 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, atlas.data(), size, size, 0, 2, nullptr))
            return false;
        stbtt_PackSetOversampling(&pack, 1, 1);
        const bool ok = stbtt_PackFontRanges(&pack, ttf_.data(), 0, &range, 1) != 0;
        stbtt_PackEnd(&pack);
        if (!ok)
            continue;
        atlas_ = std::move(atlas);
        atlasSize_ = size;
        break;
    }
    if (atlas_.empty())
        return false;
    glyphs_.clear();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), atlasSize_, atlasSize_, static_cast<int>(i), &x, &y, &q,
                            0);
        glyphs_[static_cast<std::uint32_t>(codes[i])] = {
            q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance};
    }
    return true;
}

std::vector<GlyphQuad> Font::layoutLine(std::string_view utf8, float pixelHeight,
                                        float& width) const {
    std::vector<GlyphQuad> quads;
    const float k = pixelHeight / bakeHeight_;
    float pen = 0.0f;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = nextCodePoint(utf8, i);
        auto it = glyphs_.find(cp);
        if (it == glyphs_.end())
            it = glyphs_.find(0xFFFD);
        if (it == glyphs_.end())
            continue;
        const Glyph& g = it->second;
        if (g.x1 > g.x0)
            quads.push_back(
                {pen + g.x0 * k, g.y0 * k, pen + g.x1 * k, g.y1 * k, g.s0, g.t0, g.s1, g.t1});
        pen += g.advance * k;
    }
    width = pen;
    return quads;
}

float Font::lineWidth(std::string_view utf8, float pixelHeight) const {
    float width = 0.0f;
    layoutLine(utf8, pixelHeight, width);
    return width;
}

} // namespace cbx::render
