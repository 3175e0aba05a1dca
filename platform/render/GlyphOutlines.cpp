#include "platform/render/GlyphOutlines.h"

#include <algorithm>
#include <cstddef>

namespace cbx::render {

namespace {

std::int32_t unzig(std::uint32_t z) {
    return static_cast<std::int32_t>(z >> 1) ^ -static_cast<std::int32_t>(z & 1);
}

// The file's numbers: LEB128, the signed ones zigzagged. Every read checks the end of the bytes;
// a failed one sets `bad` and gives 0 from then on.
struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    bool bad = false;

    std::uint32_t number() {
        std::uint32_t value = 0;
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
        return bad ? 0 : n;
    }
};

struct Outline {
    std::vector<int> parts; // simple: point count per contour; composite: outline, dx, dy
    bool composite = false;
    std::size_t firstPoint = 0, pointCount = 0; // simple: into the file's point streams
};

} // namespace

bool readOutlineFont(const std::vector<std::uint8_t>& bytes, OutlineFont& font) {
    if (bytes.size() < 4 || bytes[0] != 'C' || bytes[1] != 'B' || bytes[2] != 'X' ||
        bytes[3] != 'O')
        return false;
    Reader in{bytes, 4};
    OutlineFont out;
    in.at += in.count(); // the copyright notice, which the game has no use for
    out.ascent = in.signedNumber();
    out.descent = in.signedNumber();
    out.lineGap = in.signedNumber();
    std::vector<Outline> outlines(in.count());
    const std::size_t characters = in.count(3);
    const std::uint32_t radix = in.number();
    out.glyphs.resize(characters);
    int code = -1;
    for (OutlineGlyph& glyph : out.glyphs)
        glyph.codePoint = code = code + 1 + static_cast<int>(in.number());
    std::vector<std::size_t> outlineOf(characters);
    std::int64_t outline = -1;
    for (std::size_t& o : outlineOf) {
        outline += 1 + in.signedNumber();
        if (outline < 0 || static_cast<std::size_t>(outline) >= outlines.size())
            return false;
        o = static_cast<std::size_t>(outline);
    }
    std::vector<int> advanceBeyondBox(characters);
    for (int& a : advanceBeyondBox)
        a = in.signedNumber();

    std::size_t points = 0;
    for (Outline& o : outlines) {
        const std::uint32_t head = in.number();
        o.composite = head & 1;
        const std::size_t n = (head >> 1) * (o.composite ? 3 : 1);
        if (n > bytes.size())
            return false;
        o.firstPoint = points;
        for (std::size_t k = 0; k < n && !in.bad; ++k) {
            const std::int32_t value = o.composite && k % 3 ? in.signedNumber() : in.number();
            o.parts.push_back(value);
            if (!o.composite) {
                if (value == 0)
                    return false;
                o.pointCount += static_cast<std::size_t>(value);
            }
        }
        points += o.pointCount;
        if (points > bytes.size())
            return false;
    }
    // Four bytes a point: on the curve or not, the high bytes of both moves, the low ones.
    if (in.bad || radix == 0 || radix > 256 || bytes.size() - in.at != 4 * points)
        return false;
    std::vector<OutlinePoint> streams(points);
    const std::uint8_t* on = bytes.data() + in.at;
    const std::uint8_t* high = on + points;
    const std::uint8_t* low = high + points;
    for (const Outline& o : outlines) {
        std::int32_t x = 0, y = 0;
        for (std::size_t k = o.firstPoint; k < o.firstPoint + o.pointCount; ++k) {
            x += unzig((high[k] / radix) << 8 | low[2 * k]);
            y += unzig((high[k] % radix) << 8 | low[2 * k + 1]);
            if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
                return false;
            streams[k] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), on[k] != 0};
        }
    }

    // Each character gets its own copy of its points, components moved into place.
    for (std::size_t c = 0; c < characters; ++c) {
        OutlineGlyph& glyph = out.glyphs[c];
        glyph.firstPoint = static_cast<int>(out.points.size());
        glyph.firstContour = static_cast<int>(out.contourEnds.size());
        const auto addSimple = [&](const Outline& o, int dx, int dy) {
            int end = static_cast<int>(out.points.size()) - glyph.firstPoint;
            for (int count : o.parts)
                out.contourEnds.push_back(end += count);
            for (std::size_t k = 0; k < o.pointCount; ++k) {
                OutlinePoint p = streams[o.firstPoint + k];
                const int x = p.x + dx, y = p.y + dy;
                if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
                    return false;
                p.x = static_cast<std::int16_t>(x);
                p.y = static_cast<std::int16_t>(y);
                out.points.push_back(p);
            }
            return true;
        };
        const Outline& o = outlines[outlineOf[c]];
        if (!o.composite) {
            if (!addSimple(o, 0, 0))
                return false;
        } else {
            for (std::size_t k = 0; k < o.parts.size(); k += 3) {
                const auto part = static_cast<std::size_t>(o.parts[k]);
                if (part >= outlines.size() || outlines[part].composite ||
                    !addSimple(outlines[part], o.parts[k + 1], o.parts[k + 2]))
                    return false;
            }
        }
        glyph.pointCount = static_cast<int>(out.points.size()) - glyph.firstPoint;
        glyph.contourCount = static_cast<int>(out.contourEnds.size()) - glyph.firstContour;
        int right = 0;
        if (glyph.pointCount > 0) {
            const auto first = out.points.begin() + glyph.firstPoint;
            const auto [left, rightMost] = std::minmax_element(
                first, out.points.end(), [](auto& a, auto& b) { return a.x < b.x; });
            const auto [bottom, top] = std::minmax_element(
                first, out.points.end(), [](auto& a, auto& b) { return a.y < b.y; });
            glyph.x0 = left->x;
            glyph.x1 = right = rightMost->x;
            glyph.y0 = bottom->y;
            glyph.y1 = top->y;
            // The rasterizer's contours start on the curve.
            int start = 0;
            for (int k = 0; k < glyph.contourCount; ++k) {
                if (!out.points[static_cast<std::size_t>(glyph.firstPoint + start)].onCurve)
                    return false;
                start = out.contourEnds[static_cast<std::size_t>(glyph.firstContour + k)];
            }
        }
        glyph.advance = right + advanceBeyondBox[c];
    }
    font = std::move(out);
    return true;
}

std::vector<OutlineStep> outlinePath(const OutlineFont& font, const OutlineGlyph& glyph) {
    std::vector<OutlineStep> path;
    const auto add = [&](OutlineStep::Kind kind, int x, int y, int cx, int cy) {
        path.push_back({kind, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy)});
    };
    const OutlinePoint* points = font.points.data() + glyph.firstPoint;
    int start = 0;
    for (int c = 0; c < glyph.contourCount; ++c) {
        const int end = font.contourEnds[static_cast<std::size_t>(glyph.firstContour + c)];
        const OutlinePoint& first = points[start];
        add(OutlineStep::Move, first.x, first.y, 0, 0);
        bool afterControl = false;
        int cx = 0, cy = 0;
        for (int i = start + 1; i < end; ++i) {
            const OutlinePoint& p = points[i];
            if (!p.onCurve) {
                if (afterControl)
                    add(OutlineStep::Curve, (cx + p.x) >> 1, (cy + p.y) >> 1, cx, cy);
                cx = p.x;
                cy = p.y;
                afterControl = true;
            } else {
                add(afterControl ? OutlineStep::Curve : OutlineStep::Line, p.x, p.y,
                    afterControl ? cx : 0, afterControl ? cy : 0);
                afterControl = false;
            }
        }
        add(afterControl ? OutlineStep::Curve : OutlineStep::Line, first.x, first.y,
            afterControl ? cx : 0, afterControl ? cy : 0);
        start = end;
    }
    return path;
}

} // namespace cbx::render
