/*
 * Turns the outlines of a fixed set of characters into an atlas and lays out lines of text as
 * quads over it. load() reserves a place and works out the metrics for every glyph without drawing
 * any. layoutLine() looks up each code point and has draw() rasterize a glyph on first use, which
 * widens the changed area; the caller fetches that with takeChangedArea() and must upload it
 * before drawing the quads. bakedCodePoints(), outlines_.glyphs, glyphs_ and places_ run in
 * parallel, so one index means the same character in all four. Before a successful load() lookups
 * find nothing and lines come out empty.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "platform/render/Bytes.h"

namespace cbx::render {

// The top bits of the first byte give the number of bytes that follow: 110 one, 1110 two, 11110
// three. Bad input moves `i` by a single byte, so decoding picks up again at the next one and a
// caller's loop always ends. `i` must be below text.size() on entry.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte, 0x1F for one extra byte. C4 9E gives 4,
    // then 4 << 6 | 0x1E = 0x11E.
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

// The order must stay ascending: find() searches it by halves, and load() compares the font file
// with it entry by entry. The list has 95 + 96 + 10 = 201 codes and is built once, on the first
// call.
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

namespace {

// A glyph's pixel box at `scale`, y down, as stb_truetype's GetGlyphBitmapBox works it out.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Font units count upwards and pixels downwards, so the top comes from -y1 and the bottom from
// -y0. Rounding outwards keeps partly covered edge pixels: y0 = -3 and y1 = 9 at scale 0.5 give
// rows -5 to 2. A glyph without points, such as a space, gets an empty box.
Box bitmapBox(const OutlineGlyph& g, float scale) {
    if (g.pointCount == 0)
        return {};
    return {static_cast<int>(std::floor(static_cast<float>(g.x0) * scale)),
            static_cast<int>(std::floor(static_cast<float>(-g.y1) * scale)),
            static_cast<int>(std::ceil(static_cast<float>(g.x1) * scale)),
            static_cast<int>(std::ceil(static_cast<float>(-g.y0) * scale))};
}

} // namespace

Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

// Works on locals until an atlas size fits, so a failed load leaves the font as it was.
bool Font::load(const std::vector<std::uint8_t>& bytes, float bakePixelHeight) {
    OutlineFont outlines;
    if (!readOutlineFont(bytes, outlines))
        return false;
    const std::vector<int>& codes = bakedCodePoints();
    const std::size_t count = codes.size();
    // The second test also keeps the divisor of the scale below above zero.
    if (outlines.glyphs.size() != count || outlines.ascent <= outlines.descent)
        return false;
    for (std::size_t j = 0; j < count; ++j)
        if (outlines.glyphs[j].codePoint != codes[j])
            return false;
    // Scale and boxes as stb_truetype works them out for a TrueType font (ScaleForPixelHeight,
    // GetGlyphBitmapBox), so that the atlas is the one its one-call pack of the TrueType file
    // makes.
    const float scale = bakePixelHeight / static_cast<float>(outlines.ascent - outlines.descent);
    std::vector<Box> boxes(count);
    for (std::size_t j = 0; j < count; ++j)
        boxes[j] = bitmapBox(outlines.glyphs[j], scale);

    // What stbtt_PackFontRanges does with one range and no oversampling, except that the pixels
    // are drawn in draw() when a glyph is first used. The atlas ends byte for byte the same once
    // every glyph has been drawn.
    constexpr int kPadding = 2;
    for (int size = 512; size <= 2048; size *= 2) {
        std::vector<std::uint8_t> atlas = zeroBytes(static_cast<std::size_t>(size) * size);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, atlas.data(), size, size, 0, kPadding, nullptr))
            return false;
        std::vector<stbrp_rect> rects(count);
        for (std::size_t j = 0; j < count; ++j) {
            rects[j].id = static_cast<int>(j);
            // The padding is added to the size here and taken off again at the left and top below:
            // a box 10 wide asks for 12, and placed at 0 its pixels start at 2.
            rects[j].w = static_cast<stbrp_coord>(boxes[j].x1 - boxes[j].x0 + kPadding);
            rects[j].h = static_cast<stbrp_coord>(boxes[j].y1 - boxes[j].y0 + kPadding);
        }
        // The rects keep their order, so rects[j] is still glyph j afterwards.
        stbtt_PackFontRangesPackRects(&pack, rects.data(), static_cast<int>(count));
        stbtt_PackEnd(&pack);
        if (!std::all_of(rects.begin(), rects.end(),
                         [](const stbrp_rect& r) { return r.was_packed; }))
            continue; // does not fit: the next size up

        std::vector<Place> places;
        glyphs_.clear();
        for (std::size_t j = 0; j < count; ++j) {
            const stbrp_rect& r = rects[j];
            const Box& box = boxes[j];
            const int x = r.x + kPadding, y = r.y + kPadding;
            const int w = r.w - kPadding, h = r.h - kPadding;
            stbtt_packedchar bc{};
            bc.x0 = static_cast<unsigned short>(x);
            bc.y0 = static_cast<unsigned short>(y);
            bc.x1 = static_cast<unsigned short>(x + w);
            bc.y1 = static_cast<unsigned short>(y + h);
            bc.xadvance = scale * static_cast<float>(outlines.glyphs[j].advance);
            bc.xoff = static_cast<float>(box.x0);
            bc.yoff = static_cast<float>(box.y0);
            bc.xoff2 = static_cast<float>(box.x0 + w);
            bc.yoff2 = static_cast<float>(box.y0 + h);
            float penX = 0, penY = 0;
            stbtt_aligned_quad q;
            // With the pen at 0,0 the corners are offsets from the pen, and s and t are the pixel
            // places divided by the atlas size: x 128 of 512 gives 0.25.
            stbtt_GetPackedQuad(&bc, size, size, 0, &penX, &penY, &q, 0);
            glyphs_.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, bc.xadvance});
            places.push_back({x, y, w, h, false});
        }
        outlines_ = std::move(outlines);
        atlas_ = std::move(atlas);
        atlasSize_ = size;
        places_ = std::move(places);
        bakeHeight_ = bakePixelHeight;
        scale_ = scale;
        // Read from outlines_, because the local `outlines` has just been moved from.
        ascent_ = static_cast<float>(outlines_.ascent) * scale;
        lineGap_ =
            static_cast<float>(outlines_.ascent - outlines_.descent + outlines_.lineGap) * scale;
        // Nothing is drawn yet, so takeChangedArea() does not report the new blank atlas.
        changedLeft_ = changedTop_ = changedRight_ = changedBottom_ = 0;
        return true;
    }
    return false;
}

void Font::draw(std::size_t glyph) {
    Place& place = places_[glyph];
    // Set before the early return, so that an empty glyph counts as done too.
    place.drawn = true;
    const OutlineGlyph& g = outlines_.glyphs[glyph];
    if (place.w == 0 || place.h == 0)
        return;
    std::vector<stbtt_vertex> vertices;
    for (const OutlineStep& step : outlinePath(outlines_, g)) {
        stbtt_vertex v{};
        v.type = step.kind == OutlineStep::Move   ? STBTT_vmove
                 : step.kind == OutlineStep::Line ? STBTT_vline
                                                  : STBTT_vcurve;
        v.x = step.x;
        v.y = step.y;
        v.cx = step.cx;
        v.cy = step.cy;
        vertices.push_back(v);
    }
    // The same glyph and scale as in load() give the same box, so the pixels fit the reserved
    // place exactly.
    const Box box = bitmapBox(g, scale_);
    stbtt__bitmap bitmap;
    bitmap.w = place.w;
    bitmap.h = place.h;
    bitmap.stride = atlasSize_;
    // The stride is the whole atlas's width, so rows land inside the larger picture: place 10,3 in
    // an atlas of 512 starts at byte 10 + 3 * 512 = 1546.
    bitmap.pixels = atlas_.data() + place.x + static_cast<std::size_t>(place.y) * atlasSize_;
    // 0.35 is how far, in pixels, a flattened curve may stray from the true one; the 1 flips the
    // shape to y down.
    stbtt_Rasterize(&bitmap, 0.35f, vertices.data(), static_cast<int>(vertices.size()), scale_,
                    scale_, 0.0f, 0.0f, box.x0, box.y0, 1, nullptr);
    // An empty area is replaced, not merged: the minimum with its zeros would stretch the box to
    // the atlas corner.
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

// Hands out one box around all glyphs drawn since the last call, then empties it, so the caller
// must use the result. Glyphs of 20x20 at 10,10 and 10x30 at 50,5 give 10,5 with size 50x30.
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
    // The baked code points ascend: a binary search, with no hash table in the download.
    const std::vector<int>& codes = bakedCodePoints();
    auto at = [&](std::uint32_t code) -> const Glyph* {
        auto it = std::lower_bound(codes.begin(), codes.end(), static_cast<std::int64_t>(code),
                                   [](int c, std::int64_t v) { return c < v; });
        if (it == codes.end() || static_cast<std::uint32_t>(*it) != code)
            return nullptr;
        const auto index = static_cast<std::size_t>(it - codes.begin());
        // The bound matters before load(), when the code list is full but glyphs_ is empty.
        return index < glyphs_.size() ? &glyphs_[index] : nullptr;
    };
    const Glyph* glyph = at(cp);
    // Characters outside the list show the replacement glyph, so a loaded font never returns null
    // here.
    return glyph ? glyph : at(0xFFFD);
}

std::vector<GlyphQuad> Font::layoutLine(std::string_view utf8, float pixelHeight, float& width) {
    std::vector<GlyphQuad> quads;
    // Metrics are kept at the baked height and scaled per call: baked at 64 and asked for 16, k is
    // 0.25 and an advance of 40 moves the pen by 10.
    const float k = pixelHeight / bakeHeight_;
    float pen = 0.0f;
    for (std::size_t i = 0; i < utf8.size();) {
        const Glyph* g = find(nextCodePoint(utf8, i));
        if (!g)
            continue;
        // A glyph with no width, like the space, makes no quad and only moves the pen.
        if (g->x1 > g->x0) {
            // find() returns a pointer into glyphs_, so the difference is the index that places_
            // shares.
            const auto glyph = static_cast<std::size_t>(g - glyphs_.data());
            if (!places_[glyph].drawn)
                draw(glyph);
            quads.push_back({pen + g->x0 * k, g->y0 * k, pen + g->x1 * k, g->y1 * k, g->s0, g->t0,
                             g->s1, g->t1});
        }
        pen += g->advance * k;
    }
    width = pen;
    return quads;
}

// Adds up the same advances as layoutLine() and so gives the same width, but draws no glyph into
// the atlas.
float Font::lineWidth(std::string_view utf8, float pixelHeight) const {
    const float k = pixelHeight / bakeHeight_;
    float pen = 0.0f;
    for (std::size_t i = 0; i < utf8.size();)
        if (const Glyph* g = find(nextCodePoint(utf8, i)))
            pen += g->advance * k;
    return pen;
}

} // namespace cbx::render
