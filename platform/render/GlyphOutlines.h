#pragma once
// The shipped font in the game's own form (written by scripts/font-outlines from the TrueType
// file): the font's copyright notice (which goes with every copy of the font), each character's
// outline, advance and box, in font units. It packs smaller than the TrueType tables and needs
// no TrueType parser in the download.
#include <cstdint>
#include <vector>

namespace cbx::render {

struct OutlinePoint {
    std::int16_t x, y; // font units, y up
    bool onCurve;      // false: the control point of a quadratic curve
};

// A shape of contours: its points are points[firstPoint, firstPoint + pointCount), contour k
// ends (one past) at firstPoint + contourEnds[firstContour + k]. Every contour starts on the
// curve.
struct OutlineShape {
    int firstPoint = 0, pointCount = 0;
    int firstContour = 0, contourCount = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // box of its points
};

// A shape moved into place in a character (accented letters are a letter and an accent).
struct OutlinePart {
    int shape, dx, dy;
};

struct OutlineGlyph {
    int codePoint = 0;
    int advance = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // box of its points (all 0 for a glyph with none)
    int pointCount = 0;                 // over all its parts
    int firstPart = 0, partCount = 0;   // into OutlineFont::parts
};

struct OutlineFont {
    int ascent = 0, descent = 0, lineGap = 0;
    std::vector<OutlineGlyph> glyphs; // ascending code points
    std::vector<OutlinePart> parts;
    std::vector<OutlineShape> shapes;
    std::vector<OutlinePoint> points;
    std::vector<int> contourEnds;
};

// One step of a glyph's path: a move to (x, y), a line to it, or a quadratic curve to it with
// the control point (cx, cy).
struct OutlineStep {
    enum Kind : std::uint8_t { Move, Line, Curve } kind;
    std::int16_t x, y, cx, cy;
};

// The glyph's contours as a path, each closed, with the TrueType rule for curves: two control
// points in a row have an implied point on the curve halfway between them, rounded down as
// stb_truetype does, so that its rasterizer draws the pixels it draws from the TrueType file.
std::vector<OutlineStep> outlinePath(const OutlineFont& font, const OutlineGlyph& glyph);

// False for bytes that are not a whole, consistent file of this form: a damaged file must be
// refused, never read past its end.
bool readOutlineFont(const std::vector<std::uint8_t>& bytes, OutlineFont& font);

} // namespace cbx::render
