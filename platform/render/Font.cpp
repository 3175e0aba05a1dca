#include "platform/render/Font.h"

#include <algorithm>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "platform/render/Bytes.h"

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

struct Font::Reader {
    stbtt_fontinfo info;
};

Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

bool Font::load(std::vector<std::uint8_t> ttf, float bakePixelHeight) {
    if (!plausibleFont(ttf))
        return false;
    auto reader = std::make_unique<Reader>();
    stbtt_fontinfo& info = reader->info;
    if (!stbtt_InitFont(&info, ttf.data(), 0))
        return false;
    const float scale = stbtt_ScaleForPixelHeight(&info, bakePixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);

    const std::vector<int>& codes = bakedCodePoints();
    const std::size_t count = codes.size();
    std::vector<stbtt_packedchar> packed(count);
    stbtt_pack_range range{};
    range.font_size = bakePixelHeight;
    range.array_of_unicode_codepoints = const_cast<int*>(codes.data());
    range.num_chars = static_cast<int>(count);
    range.chardata_for_range = packed.data();

    // What stbtt_PackFontRanges does, except that its last step (stbtt_PackFontRangesRender-
    // IntoRects) is split: the glyph positions are worked out here exactly as it does, the
    // pixels are drawn in draw() when a glyph is first used. The atlas ends byte for byte the
    // same once every glyph has been drawn.
    constexpr int kPadding = 2;
    const float recip = 1.0f / 1; // no oversampling
    const float shift = stbtt__oversample_shift(1);
    for (int size = 512; size <= 2048; size *= 2) {
        std::vector<std::uint8_t> atlas = zeroBytes(static_cast<std::size_t>(size) * size);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, atlas.data(), size, size, 0, kPadding, nullptr))
            return false;
        stbtt_PackSetOversampling(&pack, 1, 1);
        std::vector<stbrp_rect> rects(count);
        const int gathered = stbtt_PackFontRangesGatherRects(&pack, &info, &range, 1, rects.data());
        stbtt_PackFontRangesPackRects(&pack, rects.data(), gathered);
        stbtt_PackEnd(&pack);

        bool ok = true;
        int missing = -1;
        std::vector<Place> places;
        std::vector<int> placeOf(count, -1);
        for (std::size_t j = 0; j < count && ok; ++j) {
            const stbrp_rect& r = rects[j];
            if (r.was_packed && r.w != 0 && r.h != 0) {
                const int glyph = stbtt_FindGlyphIndex(&info, codes[j]);
                const int x = r.x + kPadding, y = r.y + kPadding;
                const int w = r.w - kPadding, h = r.h - kPadding;
                int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
                stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
                stbtt_packedchar& bc = packed[j];
                bc.x0 = static_cast<unsigned short>(x);
                bc.y0 = static_cast<unsigned short>(y);
                bc.x1 = static_cast<unsigned short>(x + w);
                bc.y1 = static_cast<unsigned short>(y + h);
                bc.xadvance = scale * advance;
                bc.xoff = static_cast<float>(x0) * recip + shift;
                bc.yoff = static_cast<float>(y0) * recip + shift;
                bc.xoff2 = (x0 + w) * recip + shift;
                bc.yoff2 = (y0 + h) * recip + shift;
                placeOf[j] = static_cast<int>(places.size());
                places.push_back({glyph, x, y, w, h, false});
                if (glyph == 0)
                    missing = static_cast<int>(j);
            } else if (r.was_packed && r.w == 0 && r.h == 0 && missing >= 0) {
                packed[j] = packed[static_cast<std::size_t>(missing)];
                placeOf[j] = placeOf[static_cast<std::size_t>(missing)];
            } else {
                ok = false; // does not fit: the next size up
            }
        }
        if (!ok)
            continue;
        glyphs_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed.data(), size, size, static_cast<int>(i), &x, &y, &q, 0);
            glyphs_[static_cast<std::uint32_t>(codes[i])] = {
                q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance, placeOf[i]};
        }
        // The reader points into the bytes, which keep their place when moved.
        ttf_ = std::move(ttf);
        reader_ = std::move(reader);
        atlas_ = std::move(atlas);
        atlasSize_ = size;
        places_ = std::move(places);
        bakeHeight_ = bakePixelHeight;
        scale_ = scale;
        ascent_ = ascent * scale;
        lineGap_ = (ascent - descent + gap) * scale;
        changedLeft_ = changedTop_ = changedRight_ = changedBottom_ = 0;
        return true;
    }
    return false;
}

void Font::draw(Place& place) {
    place.drawn = true;
    stbtt_MakeGlyphBitmapSubpixel(
        &reader_->info, atlas_.data() + place.x + static_cast<std::size_t>(place.y) * atlasSize_,
        place.w, place.h, atlasSize_, scale_, scale_, 0, 0, place.glyph);
    if (changedBottom_ <= changedTop_) {
        changedLeft_ = place.x;
        changedTop_ = place.y;
        changedRight_ = place.x + place.w;
        changedBottom_ = place.y + place.h;
    } else {
        changedLeft_ = std::min(changedLeft_, place.x);
        changedTop_ = std::min(changedTop_, place.y);
        changedRight_ = std::max(changedRight_, place.x + place.w);
        changedBottom_ = std::max(changedBottom_, place.y + place.h);
    }
}

bool Font::takeChangedArea(int& x, int& y, int& width, int& height) {
    if (changedBottom_ <= changedTop_)
        return false;
    x = changedLeft_;
    y = changedTop_;
    width = changedRight_ - changedLeft_;
    height = changedBottom_ - changedTop_;
    changedLeft_ = changedTop_ = changedRight_ = changedBottom_ = 0;
    return true;
}

bool Font::anyDrawn() const {
    return std::any_of(places_.begin(), places_.end(), [](const Place& p) { return p.drawn; });
}

const Font::Glyph* Font::find(std::uint32_t cp) const {
    auto it = glyphs_.find(cp);
    if (it == glyphs_.end())
        it = glyphs_.find(0xFFFD);
    return it == glyphs_.end() ? nullptr : &it->second;
}

std::vector<GlyphQuad> Font::layoutLine(std::string_view utf8, float pixelHeight, float& width) {
    std::vector<GlyphQuad> quads;
    const float k = pixelHeight / bakeHeight_;
    float pen = 0.0f;
    for (std::size_t i = 0; i < utf8.size();) {
        const Glyph* g = find(nextCodePoint(utf8, i));
        if (!g)
            continue;
        if (g->x1 > g->x0) {
            if (g->place >= 0 && !places_[static_cast<std::size_t>(g->place)].drawn)
                draw(places_[static_cast<std::size_t>(g->place)]);
            quads.push_back({pen + g->x0 * k, g->y0 * k, pen + g->x1 * k, g->y1 * k, g->s0, g->t0,
                             g->s1, g->t1});
        }
        pen += g->advance * k;
    }
    width = pen;
    return quads;
}

float Font::lineWidth(std::string_view utf8, float pixelHeight) const {
    const float k = pixelHeight / bakeHeight_;
    float pen = 0.0f;
    for (std::size_t i = 0; i < utf8.size();)
        if (const Glyph* g = find(nextCodePoint(utf8, i)))
            pen += g->advance * k;
    return pen;
}

} // namespace cbx::render
