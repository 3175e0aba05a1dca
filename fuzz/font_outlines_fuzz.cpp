// Fuzzes the font's outline file reader: any bytes are refused or read into glyphs whose parts,
// shapes, points and contours all lie inside what was read, and whose paths can be walked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The fuzz build has no renderer library (no screen); the reader stands alone.
#include "platform/render/GlyphOutlines.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cbx::render;
    OutlineFont font;
    if (!readOutlineFont(std::vector<std::uint8_t>(data, data + size), font))
        return 0;
    for (const OutlineShape& shape : font.shapes)
        if (shape.firstPoint < 0 || shape.pointCount < 0 ||
            static_cast<std::size_t>(shape.firstPoint + shape.pointCount) > font.points.size() ||
            static_cast<std::size_t>(shape.firstContour + shape.contourCount) >
                font.contourEnds.size())
            std::abort();
    for (const OutlineGlyph& glyph : font.glyphs) {
        if (static_cast<std::size_t>(glyph.firstPart + glyph.partCount) > font.parts.size())
            std::abort();
        for (int k = 0; k < glyph.partCount; ++k)
            if (static_cast<std::size_t>(font.parts[glyph.firstPart + k].shape) >=
                font.shapes.size())
                std::abort();
        // A glyph with points has a path, and a path starts with a move.
        const std::vector<OutlineStep> path = outlinePath(font, glyph);
        if (glyph.pointCount > 0 && (path.empty() || path[0].kind != OutlineStep::Move))
            std::abort();
    }
    return 0;
}
