#include "platform/render/GlyphOutlines.h"

#include <algorithm>
#include <cstddef>

namespace cbx::render {

namespace {

// The low bit is the sign, so small numbers of either sign stay short: 0, 1, 2, 3, 4 stand for 0,
// -1, 1, -2, 2.
std::int32_t unzig(std::uint32_t z) {
    return static_cast<std::int32_t>(z >> 1) ^ -static_cast<std::int32_t>(z & 1);
}

// The file's numbers: LEB128, the signed ones zigzagged. Every read checks the end of the bytes;
// a failed one sets `bad` and gives 0 from then on.
struct Reader {
    // Only a reference: the bytes must outlive the reader.
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    bool bad = false;

    std::uint32_t number() {
        std::uint32_t value = 0;
        // Seven bits a byte, lowest first; the high bit says that more follow. 0xAC 0x02 gives 44
        // + (2 << 7) = 300. A number still going on after its fifth byte is bad.
        for (int shift = 0; shift < 32; shift += 7) {
            if (bad || at >= bytes.size()) {
                bad = true;
                return 0;
            }
            const std::uint8_t byte = bytes[at++];
            value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        bad = true;
        return 0;
    }
    std::int32_t signedNumber() { return unzig(number()); }
    // A count that the rest of the file must have at least `each` bytes per item for.
    std::size_t count(std::size_t each = 1) {
        const std::size_t n = number();
        if (n * each > bytes.size() - std::min(at, bytes.size()))
            bad = true;
        // An earlier failed read also gives 0 here, so the caller's tables and loops come out
        // empty.
        return bad ? 0 : n;
    }
};

bool fitsInt16(std::int64_t v) { return v >= -32768 && v <= 32767; }

// Grows the box x0..x1, y0..y1 to hold [lx, hx] x [ly, hy]; the first one sets it.
void growBox(int& x0, int& y0, int& x1, int& y1, bool first, int lx, int ly, int hx, int hy) {
    // Boxes begin as all zeros, so merging the first item instead of copying it would pull the
    // origin in: points from 100 to 200 would get a box from 0.
    x0 = first ? lx : std::min(x0, lx);
    y0 = first ? ly : std::min(y0, ly);
    x1 = first ? hx : std::max(x1, hx);
    y1 = first ? hy : std::max(y1, hy);
}

} // namespace

namespace {

// Font units stay far inside int: every sum below must be free of overflow.
bool fitsFontUnits(std::int64_t v) { return v >= -65536 && v <= 65536; }

// The file read in its order, a step a section; each step is false at the first thing that is
// not a whole, consistent file, and the font is only handed over once every step has passed.
struct OutlineFileReader {
    explicit OutlineFileReader(const std::vector<std::uint8_t>& file) : bytes(file) {}

    const std::vector<std::uint8_t>& bytes;
    Reader in{bytes, 4};
    OutlineFont out;
    std::size_t outlines = 0, characters = 0, points = 0;
    std::uint32_t radix = 0;
    std::vector<std::size_t> outlineOf; // each character's outline
    // Each advance less the left and right edges of its box: the right side bearing less the
    // left one, a small number.
    std::vector<int> bearings;
    // A composite's parts (shape, dx, dy) until the characters take them: pieces[firstPiece[o],
    // firstPiece[o + 1]) are outline o's, none for a simple one.
    std::vector<int> pieces;
    std::vector<std::size_t> firstPiece;

    // "CBXO", the copyright notice (which the game has no use for), the font's metrics.
    bool header() {
        if (bytes.size() < 4 || bytes[0] != 'C' || bytes[1] != 'B' || bytes[2] != 'X' ||
            bytes[3] != 'O')
            return false;
        in.at += in.count();
        out.ascent = in.signedNumber();
        out.descent = in.signedNumber();
        out.lineGap = in.signedNumber();
        return fitsFontUnits(out.ascent) && fitsFontUnits(out.descent) &&
               fitsFontUnits(out.lineGap);
    }

    // The counts, then each character's code point, outline and bearing, as steps from the last.
    bool characterTable() {
        outlines = in.count();
        characters = in.count(3);
        radix = in.number();
        out.glyphs.resize(characters);
        std::int64_t code = -1;
        for (OutlineGlyph& glyph : out.glyphs) {
            code += 1 + static_cast<std::int64_t>(in.number());
            if (code > 0x10FFFF)
                return false;
            glyph.codePoint = static_cast<int>(code);
        }
        outlineOf.resize(characters);
        std::int64_t outline = -1;
        for (std::size_t& o : outlineOf) {
            outline += 1 + static_cast<std::int64_t>(in.signedNumber());
            if (outline < 0 || static_cast<std::size_t>(outline) >= outlines)
                return false;
            o = static_cast<std::size_t>(outline);
        }
        bearings.resize(characters);
        for (int& a : bearings)
            if (!fitsFontUnits(a = in.signedNumber()))
                return false;
        return true;
    }

    // Each outline: a simple one's contour lengths (it becomes a shape), or a composite's parts
    // (its shape stays empty).
    bool outlineTable() {
        std::vector<OutlineShape>& shapes = out.shapes;
        shapes.resize(outlines);
        firstPiece.assign(outlines + 1, 0);
        for (std::size_t o = 0; o < outlines; ++o) {
            const std::uint32_t head = in.number();
            const bool composite = head & 1;
            const std::size_t n = static_cast<std::size_t>(head >> 1) * (composite ? 3 : 1);
            if (n > bytes.size())
                return false;
            OutlineShape& shape = shapes[o];
            shape.firstPoint = static_cast<int>(points);
            shape.firstContour = static_cast<int>(out.contourEnds.size());
            for (std::size_t k = 0; k < n && !in.bad; ++k) {
                if (composite) {
                    pieces.push_back(k % 3 ? in.signedNumber() : static_cast<int>(in.number()));
                    if (!fitsFontUnits(pieces.back()) && k % 3)
                        return false;
                    continue;
                }
                const std::uint32_t count = in.number();
                if (count == 0 || count > bytes.size() - static_cast<std::size_t>(shape.pointCount))
                    return false;
                shape.pointCount += static_cast<int>(count);
                out.contourEnds.push_back(shape.pointCount);
            }
            shape.contourCount = static_cast<int>(out.contourEnds.size()) - shape.firstContour;
            firstPiece[o + 1] = pieces.size();
            points += static_cast<std::size_t>(shape.pointCount);
            if (points > bytes.size())
                return false;
        }
        return true;
    }

    // Four bytes a point, to the end of the file: on the curve or not, the high bytes of both
    // moves, the low ones.
    bool pointTable() {
        if (in.bad || radix == 0 || radix > 256 || bytes.size() - in.at != 4 * points)
            return false;
        out.points.resize(points);
        const std::uint8_t* on = bytes.data() + in.at;
        const std::uint8_t* high = on + points;
        const std::uint8_t* low = high + points;
        for (OutlineShape& shape : out.shapes) {
            std::int32_t x = 0, y = 0;
            int start = 0, contour = shape.firstContour;
            for (int i = 0; i < shape.pointCount; ++i) {
                const std::size_t k = static_cast<std::size_t>(shape.firstPoint + i);
                x += unzig((high[k] / radix) << 8 | low[2 * k]);
                y += unzig((high[k] % radix) << 8 | low[2 * k + 1]);
                if (!fitsInt16(x) || !fitsInt16(y))
                    return false;
                // The rasterizer's contours start on the curve.
                if (i == start) {
                    if (!on[k])
                        return false;
                    start = out.contourEnds[static_cast<std::size_t>(contour++)];
                }
                out.points[k] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                 on[k] != 0};
                growBox(shape.x0, shape.y0, shape.x1, shape.y1, i == 0, x, y, x, y);
            }
        }
        return true;
    }

    // Each character takes its outline's shape, or a composite's parts (simple shapes only),
    // and gets its box, point count and advance from them.
    bool glyphs() {
        for (std::size_t c = 0; c < characters; ++c) {
            OutlineGlyph& glyph = out.glyphs[c];
            glyph.firstPart = static_cast<int>(out.parts.size());
            const std::size_t o = outlineOf[c];
            if (firstPiece[o] == firstPiece[o + 1])
                out.parts.push_back({static_cast<int>(o), 0, 0});
            for (std::size_t k = firstPiece[o]; k < firstPiece[o + 1]; k += 3) {
                const auto shape = static_cast<std::size_t>(pieces[k]);
                if (shape >= outlines || firstPiece[shape] != firstPiece[shape + 1])
                    return false;
                out.parts.push_back({static_cast<int>(shape), pieces[k + 1], pieces[k + 2]});
            }
            glyph.partCount = static_cast<int>(out.parts.size()) - glyph.firstPart;
            if (!boxGlyph(glyph))
                return false;
            glyph.advance = glyph.x0 + glyph.x1 + bearings[c];
        }
        return true;
    }

    bool boxGlyph(OutlineGlyph& glyph) {
        bool any = false;
        for (int k = 0; k < glyph.partCount; ++k) {
            const OutlinePart& part = out.parts[static_cast<std::size_t>(glyph.firstPart + k)];
            const OutlineShape& shape = out.shapes[static_cast<std::size_t>(part.shape)];
            if (shape.pointCount == 0)
                continue;
            const int x0 = shape.x0 + part.dx, y0 = shape.y0 + part.dy;
            const int x1 = shape.x1 + part.dx, y1 = shape.y1 + part.dy;
            if (!fitsInt16(x0) || !fitsInt16(y0) || !fitsInt16(x1) || !fitsInt16(y1))
                return false;
            growBox(glyph.x0, glyph.y0, glyph.x1, glyph.y1, !any, x0, y0, x1, y1);
            glyph.pointCount += shape.pointCount;
            any = true;
        }
        return true;
    }
};

} // namespace

bool readOutlineFont(const std::vector<std::uint8_t>& bytes, OutlineFont& font) {
    OutlineFileReader file{bytes};
    if (!file.header() || !file.characterTable() || !file.outlineTable() || !file.pointTable() ||
        !file.glyphs())
        return false;
    font = std::move(file.out);
    return true;
}

std::vector<OutlineStep> outlinePath(const OutlineFont& font, const OutlineGlyph& glyph) {
    std::vector<OutlineStep> path;
    const auto add = [&](OutlineStep::Kind kind, int x, int y, int cx, int cy) {
        path.push_back({kind, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy)});
    };
    for (int k = 0; k < glyph.partCount; ++k) {
        const OutlinePart& part = font.parts[static_cast<std::size_t>(glyph.firstPart + k)];
        const OutlineShape& shape = font.shapes[static_cast<std::size_t>(part.shape)];
        const OutlinePoint* points = font.points.data() + shape.firstPoint;
        const int dx = part.dx, dy = part.dy;
        int start = 0;
        for (int c = 0; c < shape.contourCount; ++c) {
            const int end = font.contourEnds[static_cast<std::size_t>(shape.firstContour + c)];
            const OutlinePoint& first = points[start];
            add(OutlineStep::Move, first.x + dx, first.y + dy, 0, 0);
            bool afterControl = false;
            int cx = 0, cy = 0;
            for (int i = start + 1; i < end; ++i) {
                const int x = points[i].x + dx, y = points[i].y + dy;
                // A control point is only held back, since its curve needs an end: the next point
                // on the curve, or the midpoint if another control point follows. The shift rounds
                // down below zero too: a sum of -3 gives -2, where a division would give -1.
                if (!points[i].onCurve) {
                    if (afterControl)
                        add(OutlineStep::Curve, (cx + x) >> 1, (cy + y) >> 1, cx, cy);
                    cx = x;
                    cy = y;
                    afterControl = true;
                } else {
                    add(afterControl ? OutlineStep::Curve : OutlineStep::Line, x, y,
                        afterControl ? cx : 0, afterControl ? cy : 0);
                    afterControl = false;
                }
            }
            // Closes the contour, curving back if a control point is still held. A contour of one
            // point becomes a move and a line to the same place.
            add(afterControl ? OutlineStep::Curve : OutlineStep::Line, first.x + dx, first.y + dy,
                afterControl ? cx : 0, afterControl ? cy : 0);
            start = end;
        }
    }
    return path;
}

} // namespace cbx::render
