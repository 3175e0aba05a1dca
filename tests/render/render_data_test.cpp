// What the renderer makes without a GPU: meshes, ball symbols, pictures, sounds, text layout
// and the scene signature that decides whether a frame is drawn at all.
#include <gtest/gtest.h>

#include <set>

// The one-call pack of stb_truetype over the TrueType file, to compare the font's atlas with.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/render/Font.h"
#include "platform/render/FontFile.h"
#include "platform/render/GlyphOutlines.h"
#include "platform/render/MeshData.h"
#include "platform/render/Pictures.h"
#include "platform/render/SceneSignature.h"
#include "platform/render/Sounds.h"
#include "tests/support/TrueTypeFont.h"

namespace {

using namespace cbx;
using namespace cbx::render;

TEST(MeshData, EveryMeshIsATriangleListWithUnitNormals) {
    for (Mesh mesh : {Mesh::Box, Mesh::Sphere, Mesh::Quad, Mesh::Cylinder, Mesh::Torus}) {
        const std::vector<Vertex> v = buildMesh(mesh);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v.size() % 3, 0u);
        for (const Vertex& x : v) {
            const float n = std::sqrt(x.normal[0] * x.normal[0] + x.normal[1] * x.normal[1] +
                                      x.normal[2] * x.normal[2]);
            ASSERT_NEAR(n, 1.0f, 1e-4f);
            // Unit shapes: nothing beyond half a unit across, except the cylinder's height.
            EXPECT_LE(std::abs(x.position[0]), 0.651f);
            EXPECT_LE(std::abs(x.position[2]), 0.651f);
        }
    }
    EXPECT_TRUE(buildMesh(Mesh::None).empty());
}

std::string alphaMask(const Image& image) {
    std::string mask;
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2)
            mask += image.alphaAt(x, y) > 127 ? '#' : '.';
    return mask;
}

TEST(Pictures, EveryColourHasItsOwnSymbol) {
    std::set<std::string> shapes;
    for (int i = 0; i < kSymbolCount; ++i) {
        const Image image = symbolImage(i, 32);
        ASSERT_EQ(image.width, 32);
        const std::string mask = alphaMask(image);
        EXPECT_NE(mask.find('#'), std::string::npos) << "symbol " << i << " is empty";
        shapes.insert(mask);
    }
    EXPECT_EQ(shapes.size(), static_cast<std::size_t>(kSymbolCount));
    EXPECT_EQ(alphaMask(symbolImage(kSymbolCount, 32)), alphaMask(symbolImage(0, 32)));
}

TEST(Pictures, PointerImageHasItsTipAtTheTopLeftHotSpot) {
    const Image cursor = pictureImage("cursor1", 64);
    EXPECT_GT(cursor.alphaAt(1, 2), 100);
    EXPECT_EQ(cursor.alphaAt(62, 62), 0);
    // A name nobody planned for still gets a panel, not nothing.
    EXPECT_GT(pictureImage("somethingNew", 32).alphaAt(16, 16), 200);
}

// Pictures are sampled in full only along their edges: byte for byte the same as sampling
// every pixel, for every kind of picture and every symbol at the sizes the renderer draws
// them (and at a small size, where details are nearest to a pixel).
TEST(Pictures, SamplingOnlyTheEdgesGivesTheSameBytesAsSamplingEveryPixel) {
    const char* names[] = {
        "cursor1",      "cursor2", "lock",   "coin",  "propeller", "buttonPlate", "rwButtonGreen",
        "rwButtonGrey", "rwTv",    "adMark", "ball",  "hand",      "handDown",    "ribbon",
        "panel",        "gear",    "star",   "arrow", "disc",      "somethingNew"};
    for (const char* name : names)
        for (int size : {128, 24}) {
            const Image edges = pictureImage(name, size);
            EXPECT_EQ(edges.rgba, pictureImage(name, size, Sampling::Every).rgba)
                << name << " at " << size;
        }
    for (int i = 0; i < kSymbolCount; ++i)
        for (int size : {64, 16})
            EXPECT_EQ(symbolImage(i, size).rgba, symbolImage(i, size, Sampling::Every).rgba)
                << "symbol " << i << " at " << size;
}

// Pictures drawn ahead of time (the web build's first frame) come back byte for byte, are
// used for their own name and size only, and a damaged one is drawn instead.
TEST(Pictures, PreparedPicturesAreUsedForTheirNameAndSizeOnly) {
    for (const char* name : {"gear", "coin", "handDown", "panel"}) {
        const Image drawn = pictureImage(name, 128);
        const std::vector<std::uint8_t> coded = encodePicture(drawn);
        EXPECT_LT(coded.size(), drawn.rgba.size() / 2) << name;
        Image back;
        ASSERT_TRUE(decodePicture(coded.data(), coded.size(), 128, 128, back)) << name;
        EXPECT_EQ(back.rgba, drawn.rgba) << name;
        EXPECT_FALSE(decodePicture(coded.data(), coded.size(), 128, 127, back)) << name;
        EXPECT_FALSE(decodePicture(coded.data(), coded.size() - 1, 128, 128, back)) << name;
    }
    // A "coin" that is really the gear shows the table is read; an empty palette is damage, and
    // so is a run of a colour past its end.
    const std::vector<std::uint8_t> gear = encodePicture(pictureImage("gear", 128));
    std::vector<std::uint8_t> damaged = gear;
    damaged[0] = 0;
    std::vector<std::uint8_t> pastPalette = gear;
    pastPalette.back() = gear[0];
    Image back;
    EXPECT_FALSE(decodePicture(pastPalette.data(), pastPalette.size(), 128, 128, back));
    const PreparedPicture table[] = {{"coin", 128, gear.data(), gear.size()},
                                     {"panel", 128, damaged.data(), damaged.size()}};
    usePreparedPictures(table, 2);
    const Image coin = pictureImage("coin", 128);
    const Image smallCoin = pictureImage("coin", 64);
    const Image panel = pictureImage("panel", 128);
    usePreparedPictures(nullptr, 0);
    EXPECT_EQ(coin.rgba, pictureImage("gear", 128).rgba);
    EXPECT_EQ(smallCoin.rgba, pictureImage("coin", 64).rgba) << "another size is drawn";
    EXPECT_EQ(panel.rgba, pictureImage("panel", 128, Sampling::Every).rgba) << "damage is drawn";
    EXPECT_EQ(pictureImage("coin", 128).rgba, pictureImage("coin", 128, Sampling::Every).rgba);
}

TEST(Sounds, EachKindIsGeneratedAndDistinct) {
    std::set<std::size_t> lengths;
    for (const char* clip : {"ballMove", "burst", "land", "coin", "win", "fail", "other"}) {
        const auto samples = synthesizeSound(clip);
        ASSERT_GT(samples.size(), static_cast<std::size_t>(kSoundSampleRate / 50)) << clip;
        EXPECT_LT(samples.size(), static_cast<std::size_t>(kSoundSampleRate)) << clip;
        int peak = 0;
        for (auto s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << clip << " is silent";
        EXPECT_LT(std::abs(static_cast<int>(samples.front())), 200)
            << clip << " starts with a click";
        lengths.insert(samples.size());
    }
    EXPECT_EQ(lengths.size(), 7u);
}

TEST(Sounds, TheBackgroundLoopIsQuietAndJoinsItselfWithoutAClick) {
    const auto samples = synthesizeSound("music");
    ASSERT_GT(samples.size(), static_cast<std::size_t>(4 * kSoundSampleRate));
    int peak = 0;
    for (auto s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << "the loop is silent";
    EXPECT_LT(peak, 12000) << "the loop is as loud as the game's own sounds";
    // Looping plays the last sample and then the first again.
    EXPECT_LT(std::abs(samples.back() - samples.front()), 100);
}

TEST(Font, Utf8DecodingTable) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> codes;
    };
    const std::vector<Case> cases = {
        {"Ab", {'A', 'b'}},
        {"\xC4\x9F\xC4\xB1", {0x11F, 0x131}}, // ğı
        {"\xE2\x80\xA2", {0x2022}},           // •
        {"\xC4", {0xFFFD}},                   // cut-off sequence
        {"\xFF"
         "a",
         {0xFFFD, 'a'}}, // invalid byte
        {"\xC4"
         "a",
         {0xFFFD, 'a'}}, // bad continuation
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> got;
        for (std::size_t i = 0; i < c.text.size();)
            got.push_back(nextCodePoint(c.text, i));
        EXPECT_EQ(got, c.codes) << c.text;
    }
}

TEST(Font, ShippedFontLaysOutTurkishText) {
    Font font;
    ASSERT_TRUE(font.load(loadFontFile(), 32.0f)) << "cannot read " << fontFilePath();
    const float narrow = font.lineWidth("i", 48.0f);
    const float wide = font.lineWidth("Seviye Geçildi ğüşıöç", 48.0f);
    EXPECT_GT(narrow, 0.0f);
    EXPECT_GT(wide, narrow * 10);
    EXPECT_NEAR(font.lineWidth("AB", 96.0f), 2 * font.lineWidth("AB", 48.0f), 1.0f);
    // A damaged font file is refused, never read past its end.
    std::vector<std::uint8_t> cut = loadFontFile();
    cut.resize(cut.size() / 2);
    for (const auto& bytes :
         {std::vector<std::uint8_t>{1, 2, 3}, std::vector<std::uint8_t>{}, cut}) {
        Font damaged;
        EXPECT_FALSE(damaged.load(bytes));
        EXPECT_FALSE(damaged.loaded());
    }
    EXPECT_TRUE(font.loaded()) << "a refused load must not touch another font";
}

// The font packs every glyph at load and draws each on first use: once all are used, the atlas
// and the quads are byte for byte what stb_truetype's one-call pack makes of the TrueType file
// the outlines come from.
TEST(Font, GlyphsDrawnOnFirstUseMakeTheSameAtlasAsBakingAll) {
    const std::vector<std::uint8_t> ttf = testsupport::trueTypeFont();
    ASSERT_FALSE(ttf.empty());
    const std::vector<int>& codes = bakedCodePoints();
    std::vector<stbtt_packedchar> packed(codes.size());
    stbtt_pack_range range{};
    range.font_size = 64.0f;
    range.array_of_unicode_codepoints = const_cast<int*>(codes.data());
    range.num_chars = static_cast<int>(codes.size());
    range.chardata_for_range = packed.data();
    std::vector<std::uint8_t> baked;
    int size = 512;
    for (; size <= 2048; size *= 2) {
        baked.assign(static_cast<std::size_t>(size) * size, 0);
        stbtt_pack_context pack;
        ASSERT_TRUE(stbtt_PackBegin(&pack, baked.data(), size, size, 0, 2, nullptr));
        stbtt_PackSetOversampling(&pack, 1, 1);
        const bool ok = stbtt_PackFontRanges(&pack, ttf.data(), 0, &range, 1) != 0;
        stbtt_PackEnd(&pack);
        if (ok)
            break;
    }
    ASSERT_LE(size, 2048);

    Font font;
    ASSERT_TRUE(font.load(loadFontFile(), 64.0f));
    ASSERT_EQ(font.atlasSize(), size);
    int left = -1, top = -1, w = -1, h = -1;
    EXPECT_FALSE(font.anyDrawn());
    EXPECT_FALSE(font.takeChangedArea(left, top, w, h)) << "loading draws no glyph";
    // One line first: only its glyphs' box changes, and every pixel drawn lies in it.
    float width = 0.0f;
    font.layoutLine("Level 1", 64.0f, width);
    ASSERT_TRUE(font.takeChangedArea(left, top, w, h));
    EXPECT_LT(0, w);
    EXPECT_LT(0, h);
    EXPECT_LT(h, size / 2);
    EXPECT_LE(left + w, size);
    EXPECT_LE(top + h, size);
    int outside = 0;
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col)
            if (font.atlas()[static_cast<std::size_t>(row) * size + col] != 0 &&
                (col < left || col >= left + w || row < top || row >= top + h))
                ++outside;
    EXPECT_EQ(outside, 0) << "pixels drawn outside the changed area";
    EXPECT_FALSE(font.takeChangedArea(left, top, w, h)) << "the area is taken once";
    EXPECT_NE(font.atlas(), baked) << "the line drew only its own glyphs";

    std::string every;
    for (int code : codes) {
        std::uint32_t c = static_cast<std::uint32_t>(code);
        if (c < 0x80) {
            every += static_cast<char>(c);
        } else if (c < 0x800) {
            every += static_cast<char>(0xC0 | (c >> 6));
            every += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            every += static_cast<char>(0xE0 | (c >> 12));
            every += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            every += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    const std::vector<GlyphQuad> quads = font.layoutLine(every, 64.0f, width);
    EXPECT_EQ(font.atlas(), baked);
    EXPECT_FLOAT_EQ(font.lineWidth(every, 64.0f), width);
    // The quads of the one-call pack, pen moved the same way.
    float x = 0.0f, y = 0.0f;
    std::size_t q = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        stbtt_aligned_quad expected;
        stbtt_GetPackedQuad(packed.data(), size, size, static_cast<int>(i), &x, &y, &expected, 0);
        if (expected.x1 <= expected.x0)
            continue;
        ASSERT_LT(q, quads.size());
        const GlyphQuad& got = quads[q++];
        EXPECT_FLOAT_EQ(got.x0, expected.x0) << "code point " << codes[i];
        EXPECT_FLOAT_EQ(got.y1, expected.y1) << "code point " << codes[i];
        EXPECT_EQ(got.s0, expected.s0) << "code point " << codes[i];
        EXPECT_EQ(got.t1, expected.t1) << "code point " << codes[i];
    }
    EXPECT_EQ(q, quads.size());
    EXPECT_FLOAT_EQ(width, x) << "the advances differ";
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, ttf.data(), 0));
    const float scale = stbtt_ScaleForPixelHeight(&info, 64.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    EXPECT_FLOAT_EQ(font.ascent(64.0f), ascent * scale);
    EXPECT_FLOAT_EQ(font.lineHeight(64.0f), (ascent - descent + gap) * scale);
}

// A damaged outline file is refused whole, wherever it is cut or spoilt, never read past its
// end (the sanitizers watch).
TEST(Font, DamagedOutlineFilesAreRefused) {
    const std::vector<std::uint8_t> bytes = loadFontFile();
    ASSERT_GT(bytes.size(), 1000u);
    OutlineFont font;
    ASSERT_TRUE(readOutlineFont(bytes, font));
    for (std::size_t length = 0; length < bytes.size(); length += length < 200 ? 1 : 97) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + length);
        EXPECT_FALSE(readOutlineFont(cut, font)) << "cut at " << length;
    }
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(readOutlineFont(longer, font)) << "bytes after the end";
    // Spoilt bytes (counts, structure, points) may read or not; either way nothing outside the
    // bytes is touched.
    for (std::size_t at = 4; at < bytes.size(); at += at < 160 ? 1 : 29)
        for (std::uint8_t value : {0x00, 0xFF}) {
            std::vector<std::uint8_t> spoilt = bytes;
            spoilt[at] = value;
            OutlineFont read;
            if (!readOutlineFont(spoilt, read))
                continue;
            for (const OutlineGlyph& g : read.glyphs)
                ASSERT_LE(static_cast<std::size_t>(g.firstPart + g.partCount), read.parts.size());
            for (const OutlinePart& part : read.parts)
                ASSERT_LT(static_cast<std::size_t>(part.shape), read.shapes.size());
            for (const OutlineShape& shape : read.shapes) {
                ASSERT_LE(static_cast<std::size_t>(shape.firstPoint + shape.pointCount),
                          read.points.size());
                ASSERT_LE(static_cast<std::size_t>(shape.firstContour + shape.contourCount),
                          read.contourEnds.size());
            }
        }
}

TEST(SceneSignature, ChangesOnlyWhenSomethingDrawnChanges) {
    Engine engine;
    Object& ball = engine.createObject("ball");
    auto& mesh = ball.add<MeshRenderer>();
    mesh.mesh = Mesh::Sphere;
    mesh.material = makeMaterial("red", {1, 0, 0, 1}, 0);
    Object& label = engine.createObject("label");
    label.add<UIRect>();
    auto& text = label.add<UIText>();
    text.text = "0/80";
    Object& hidden = engine.createObject("hidden");
    hidden.add<MeshRenderer>();
    hidden.setActive(false);
    engine.awakeNew();
    const Vec2 size(540, 960);

    const auto still = sceneSignature(engine, size);
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(sceneSignature(engine, size), still) << "a still scene must not be redrawn";
    hidden.localPosition.x = 5.0f; // not drawn: no change
    EXPECT_EQ(sceneSignature(engine, size), still);

    ball.localPosition.x = 0.01f;
    const auto moved = sceneSignature(engine, size);
    EXPECT_NE(moved, still);
    text.text = "1/80";
    EXPECT_NE(sceneSignature(engine, size), moved);
    EXPECT_NE(sceneSignature(engine, Vec2(600, 960)), sceneSignature(engine, size));
    mesh.material = makeMaterial("blue", {0, 0, 1, 1}, 1);
    const auto recoloured = sceneSignature(engine, size);
    engine.setCursorImage("cursor2");
    EXPECT_NE(sceneSignature(engine, size), recoloured);
}

} // namespace
