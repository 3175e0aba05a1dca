#include "platform/render/Pictures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/engine/Callback.h"

#include "platform/render/Bytes.h"

namespace cbx::render {
namespace {

constexpr float kPi = 3.14159265358979f;

// A shape is a colour function over [-1, 1]^2 (y up): returns rgba 0..1, alpha 0 outside.
using Shade = Callback<bool(float x, float y, float rgba[4])>;

// One pixel from its 4 x 4 samples, as `sample(x, y, rgba)` gives them.
template <class Sample>
void shadePixel(int px, int py, int size, const Sample& sample, std::uint8_t* out) {
    const int ss = 4; // supersampling for smooth edges
    float acc[4] = {0, 0, 0, 0};
    for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
            const float x = ((px + (sx + 0.5f) / ss) / size) * 2.0f - 1.0f;
            const float y = 1.0f - ((py + (sy + 0.5f) / ss) / size) * 2.0f;
            float c[4] = {0, 0, 0, 0};
            if (sample(x, y, c)) {
                for (int k = 0; k < 3; ++k)
                    acc[k] += c[k] * c[3];
                acc[3] += c[3];
            }
        }
    const float n = ss * ss;
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<std::uint8_t>(
            acc[3] > 0 ? std::clamp(acc[k] / acc[3], 0.0f, 1.0f) * 255.0f + 0.5f : 0);
    out[3] = static_cast<std::uint8_t>(std::clamp(acc[3] / n, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Every pixel from 16 samples; the reference the faster rasterize() is tested against.
Image rasterizeEvery(int size, const Shade& shade) {
    Image image{size, size,
                std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px)
            shadePixel(px, py, size, shade,
                       &image.rgba[(static_cast<std::size_t>(py) * size + px) * 4]);
    return image;
}

// The same bytes as rasterizeEvery for the shapes here, about four times faster: the shape is
// first probed at every pixel corner, and a pixel whose corners and its neighbours' corners
// (4 x 4 probes, three pixels across) all give one colour gets that colour's 16 samples
// without asking the shape again; only the pixels along edges are sampled in full. A detail
// smaller than a pixel could slip between probes; none of the pictures or symbols has one
// (tests/render checks each against rasterizeEvery).
Image rasterize(int size, const Shade& shade) {
    Image image{size, size,
                std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
    // Each probe gets the index of its colour in a small palette (0: outside the shape); a
    // colour past the palette's room gets -1, which matches nothing.
    struct Colour {
        float c[4];
        std::uint8_t out[4];
    };
    std::vector<Colour> palette;
    constexpr std::size_t kPaletteRoom = 32;
    const int g = size + 1;
    std::vector<int> probe(static_cast<std::size_t>(g) * g);
    for (int j = 0; j < g; ++j)
        for (int i = 0; i < g; ++i) {
            const float x = static_cast<float>(i) / size * 2.0f - 1.0f;
            const float y = 1.0f - static_cast<float>(j) / size * 2.0f;
            float c[4] = {0, 0, 0, 0};
            int id = 0;
            if (shade(x, y, c)) {
                id = -1;
                for (std::size_t k = 0; k < palette.size() && id < 0; ++k)
                    if (std::equal(c, c + 4, palette[k].c))
                        id = static_cast<int>(k) + 1;
                if (id < 0 && palette.size() < kPaletteRoom) {
                    palette.push_back({{c[0], c[1], c[2], c[3]}, {}});
                    id = static_cast<int>(palette.size());
                }
            }
            probe[static_cast<std::size_t>(j) * g + i] = id;
        }
    // The bytes of a pixel wholly of one colour, worked out as shadePixel would.
    std::uint8_t outside[4] = {0, 0, 0, 0};
    for (Colour& colour : palette)
        shadePixel(
            0, 0, size,
            [&](float, float, float c[4]) {
                std::copy(colour.c, colour.c + 4, c);
                return true;
            },
            colour.out);
    // Pixel (px, py) spans probes px..px+1; its window reaches one probe further each way.
    std::vector<int> column(static_cast<std::size_t>(g));
    auto at = [&](int j, int i) {
        return probe[static_cast<std::size_t>(std::clamp(j, 0, g - 1)) * g +
                     std::clamp(i, 0, g - 1)];
    };
    for (int py = 0; py < size; ++py) {
        // column[i]: the colour probe column i has over the window's four rows, or -1.
        for (int i = 0; i < g; ++i) {
            int id = at(py - 1, i);
            for (int j = py; j <= py + 2 && id >= 0; ++j)
                if (at(j, i) != id)
                    id = -1;
            column[static_cast<std::size_t>(i)] = id;
        }
        for (int px = 0; px < size; ++px) {
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            const int id = column[static_cast<std::size_t>(std::clamp(px - 1, 0, g - 1))];
            bool uniform = id >= 0;
            for (int i = px; i <= px + 2 && uniform; ++i)
                uniform = column[static_cast<std::size_t>(std::clamp(i, 0, g - 1))] == id;
            if (!uniform) {
                shadePixel(px, py, size, shade, out);
                continue;
            }
            const std::uint8_t* same =
                id == 0 ? outside : palette[static_cast<std::size_t>(id - 1)].out;
            std::copy(same, same + 4, out);
        }
    }
    return image;
}

bool white(float c[4], float grey = 1.0f) {
    c[0] = c[1] = c[2] = grey;
    c[3] = 1.0f;
    return true;
}

bool inPolygon(float x, float y, const std::vector<std::pair<float, float>>& pts) {
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto [xi, yi] = pts[i];
        const auto [xj, yj] = pts[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

std::vector<std::pair<float, float>> regular(int n, float r, float phase, float inner = 0.0f) {
    std::vector<std::pair<float, float>> pts;
    const int count = inner > 0 ? n * 2 : n;
    for (int i = 0; i < count; ++i) {
        const float a = phase + 2 * kPi * i / count;
        const float rr = (inner > 0 && i % 2) ? inner : r;
        pts.emplace_back(std::cos(a) * rr, std::sin(a) * rr);
    }
    return pts;
}

bool roundedRect(float x, float y, float hw, float hh, float radius) {
    const float qx = std::max(std::abs(x) - (hw - radius), 0.0f);
    const float qy = std::max(std::abs(y) - (hh - radius), 0.0f);
    return std::abs(x) <= hw && std::abs(y) <= hh && qx * qx + qy * qy <= radius * radius;
}

// The pointing hand grown by `grow` on every side (the rim is the grown shape).
bool handShape(float x, float y, float grow) {
    const float g = grow;
    const bool finger = roundedRect(x + 0.12f, y - 0.42f, 0.15f + g, 0.45f + g, 0.15f + g);
    const bool palm = roundedRect(x - 0.08f, y + 0.38f, 0.44f + g, 0.42f + g, 0.22f + g);
    bool knuckles = false;
    for (float k : {0.14f, 0.34f, 0.5f})
        knuckles =
            knuckles || (x - k) * (x - k) + (y + 0.02f) * (y + 0.02f) <= (0.13f + g) * (0.13f + g);
    // The thumb, folded across from the left, tilted up.
    const float u = (x + 0.42f) * 0.8f + (y + 0.28f) * 0.6f;
    const float v = -(x + 0.42f) * 0.6f + (y + 0.28f) * 0.8f;
    const bool thumb = roundedRect(u, v, 0.3f + g, 0.12f + g, 0.12f + g);
    return finger || palm || knuckles || thumb;
}

bool heart(float x, float y) {
    // Classic implicit heart curve, scaled to the square.
    x *= 1.25f;
    y = y * 1.25f + 0.15f;
    const float a = x * x + y * y - 1.0f;
    return a * a * a - x * x * y * y * y <= 0.0f;
}

Shade symbolShade(int symbol) {
    switch (((symbol % kSymbolCount) + kSymbolCount) % kSymbolCount) {
    case 0:
        // Vermillion's: a bold cross; a round dot on a red ball reads as a shine.
        return [](float x, float y, float c[4]) {
            const float u = (x + y) * 0.7071f, v = (x - y) * 0.7071f;
            return ((std::abs(u) <= 0.26f && std::abs(v) <= 0.86f) ||
                    (std::abs(v) <= 0.26f && std::abs(u) <= 0.86f)) &&
                   white(c);
        };
    case 1:
        return [](float x, float y, float c[4]) {
            return std::abs(x) <= 0.66f && std::abs(y) <= 0.66f && white(c);
        };
    case 2: {
        auto pts = regular(3, 0.85f, kPi / 2);
        return [pts](float x, float y, float c[4]) {
            return inPolygon(x, y + 0.12f, pts) && white(c);
        };
    }
    case 3:
        return [](float x, float y, float c[4]) {
            return std::abs(x) + std::abs(y) <= 0.85f && white(c);
        };
    case 4: {
        auto pts = regular(5, 0.92f, kPi / 2, 0.4f);
        return [pts](float x, float y, float c[4]) {
            return inPolygon(x, y + 0.05f, pts) && white(c);
        };
    }
    case 5:
        return [](float x, float y, float c[4]) {
            return ((std::abs(x) <= 0.28f && std::abs(y) <= 0.84f) ||
                    (std::abs(y) <= 0.28f && std::abs(x) <= 0.84f)) &&
                   white(c);
        };
    case 6:
        return [](float x, float y, float c[4]) { return heart(x, y) && white(c); };
    case 7:
        return [](float x, float y, float c[4]) {
            const float d = std::sqrt(x * x + y * y);
            return d <= 0.84f && d >= 0.4f && white(c);
        };
    case 8: {
        auto pts = regular(6, 0.8f, 0.0f);
        return [pts](float x, float y, float c[4]) { return inPolygon(x, y, pts) && white(c); };
    }
    default:
        return
            [](float x, float y, float c[4]) { return x * x + y * y <= 0.72f * 0.72f && white(c); };
    }
}

bool has(const std::string& lower, const char* word) {
    return lower.find(word) != std::string::npos;
}

Shade cursorShade(const std::string& lower) {
    const bool pressed = has(lower, "2") || has(lower, "press");
    // An arrow with its tip at the top-left corner (the hot spot), dark outline.
    std::vector<std::pair<float, float>> outer{{-1.0f, 1.0f},    {-1.0f, -0.45f},  {-0.62f, -0.1f},
                                               {-0.35f, -0.75f}, {-0.12f, -0.65f}, {-0.38f, -0.02f},
                                               {0.1f, -0.02f}};
    return [outer, pressed](float x, float y, float c[4]) {
        if (!inPolygon(x, y, outer))
            return false;
        const float sx = (x + 1.0f) * 1.18f - 1.0f + 0.05f, sy = (y - 1.0f) * 1.18f + 1.0f - 0.09f;
        const bool core = inPolygon(sx, sy, outer);
        return white(c, core ? (pressed ? 0.78f : 1.0f) : 0.08f);
    };
}

Shade lockShade(const std::string&) {
    return [](float x, float y, float c[4]) {
        if (roundedRect(x, y + 0.25f, 0.62f, 0.45f, 0.12f)) {
            const bool hole = (x * x + (y + 0.15f) * (y + 0.15f) <= 0.02f) ||
                              (std::abs(x) < 0.06f && y < -0.15f && y > -0.45f);
            return white(c, hole ? 0.25f : 1.0f);
        }
        const float d = std::sqrt(x * x + (y - 0.3f) * (y - 0.3f));
        return y > 0.2f && d <= 0.45f && d >= 0.28f && white(c, 0.85f);
    };
}

Shade coinShade(const std::string&) {
    return [](float x, float y, float c[4]) {
        const float d = std::sqrt(x * x + y * y);
        if (d > 0.9f)
            return false;
        c[0] = 1.0f;
        c[1] = d > 0.72f ? 0.68f : 0.82f;
        c[2] = d > 0.72f ? 0.1f : 0.2f;
        c[3] = 1.0f;
        if (std::abs(x) < 0.1f && std::abs(y) < 0.45f)
            c[1] = 0.62f;
        return true;
    };
}

Shade propellerShade(const std::string&) {
    return [](float x, float y, float c[4]) {
        const float d = std::sqrt(x * x + y * y);
        if (d < 0.16f)
            return white(c, 0.35f);
        const float a = std::atan2(y, x);
        const float blade = std::cos(3.0f * a);
        return d < 0.92f && blade > 0.55f && white(c);
    };
}

// A button's own picture is its plate, in the state colour its name gives; an advertisement
// icon stretched under the label would hide it.
Shade buttonShade(const std::string& lower) {
    const bool green = has(lower, "green");
    const bool grey = has(lower, "grey") || has(lower, "gray");
    return [green, grey](float x, float y, float c[4]) {
        if (!roundedRect(x, y, 1.0f, 1.0f, 0.22f))
            return false;
        // A darker lip along the bottom: the plate reads as something to press.
        const float shade = y < -0.72f ? 0.72f : y > 0.55f ? 1.0f : 0.94f;
        // The "green" (ready) plate is violet, apart from the green way-on buttons.
        c[0] = (green ? 0.5f : grey ? 0.45f : 1.0f) * shade;
        c[1] = (green ? 0.34f : grey ? 0.47f : 1.0f) * shade;
        c[2] = (green ? 0.9f : grey ? 0.5f : 1.0f) * shade;
        c[3] = 1.0f;
        return true;
    };
}

Shade videoShade(const std::string&) {
    auto tri = regular(3, 0.38f, 0.0f);
    return [tri](float x, float y, float c[4]) {
        if (!roundedRect(x, y, 0.9f, 0.65f, 0.18f))
            return false;
        return white(c, inPolygon(x - 0.05f, y, tri) ? 0.2f : 1.0f);
    };
}

Shade ballShade(const std::string&) {
    return [](float x, float y, float c[4]) {
        const float d2 = x * x + y * y;
        if (d2 > 0.81f)
            return false;
        const float hx = x + 0.3f, hy = y - 0.3f;
        return white(c, hx * hx + hy * hy < 0.05f ? 1.0f : 0.85f);
    };
}

Shade handShade(const std::string& lower) {
    // A hand pointing up, white with a dark rim so it reads on the light containers and
    // on the dark board alike; the fingertip is at (0.44, 0.04) of the picture. "Down" in
    // the name points it down, the fingertip at (0.44, 0.96).
    const float flip = has(lower, "down") ? -1.0f : 1.0f;
    return [flip](float x, float y, float c[4]) {
        if (handShape(x, y * flip, 0.0f))
            return white(c, 1.0f);
        return handShape(x, y * flip, 0.07f) && white(c, 0.12f);
    };
}

Shade ribbonShade(const std::string&) {
    return [](float x, float y, float c[4]) {
        return roundedRect(x, y, 1.0f, 0.9f, 0.3f) && white(c, y > 0.1f ? 1.0f : 0.86f);
    };
}

Shade panelShade(const std::string&) {
    return [](float x, float y, float c[4]) {
        return roundedRect(x, y, 1.0f, 1.0f, 0.1f) && white(c);
    };
}

Shade gearShade(const std::string&) {
    // Eight teeth round a ring with a hole.
    return [](float x, float y, float c[4]) {
        const float d = std::sqrt(x * x + y * y);
        const float tooth = std::cos(8.0f * std::atan2(y, x)) > 0.3f ? 0.86f : 0.66f;
        return d <= tooth && d >= 0.28f && white(c);
    };
}

Shade starShade(const std::string&) {
    auto pts = regular(5, 0.95f, kPi / 2, 0.42f);
    return [pts](float x, float y, float c[4]) { return inPolygon(x, y, pts) && white(c); };
}

Shade arrowShade(const std::string&) {
    std::vector<std::pair<float, float>> pts{{0.0f, 0.9f},   {0.7f, 0.1f},    {0.25f, 0.1f},
                                             {0.25f, -0.9f}, {-0.25f, -0.9f}, {-0.25f, 0.1f},
                                             {-0.7f, 0.1f}};
    return [pts](float x, float y, float c[4]) { return inPolygon(x, y, pts) && white(c); };
}

// Panels, buttons, bars: a rounded rectangle that the UI colour fills.
Shade plateShade(const std::string&) {
    return [](float x, float y, float c[4]) {
        return roundedRect(x, y, 1.0f, 1.0f, 0.22f) && white(c);
    };
}

// A picture's shape by a word of its name, the first row that matches; a name with none of
// them is a plate.
struct PictureKind {
    std::array<const char*, 4> words; // any of them in the name, lower case
    Shade (*shade)(const std::string& lower);
};

const PictureKind kPictureKinds[] = {
    {{"cursor", "pointer"}, cursorShade},
    {{"lock"}, lockShade},
    {{"coin"}, coinShade},
    {{"propel", "fan"}, propellerShade},
    {{"button"}, buttonShade},
    {{"rw", "ad", "video", "tv"}, videoShade},
    {{"ball", "circle", "dot"}, ballShade},
    {{"hand", "finger", "tap"}, handShade},
    {{"ribbon"}, ribbonShade},
    {{"panel"}, panelShade},
    {{"gear"}, gearShade},
    {{"star"}, starShade},
    {{"arrow"}, arrowShade},
};

Shade pictureShade(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    for (const PictureKind& kind : kPictureKinds)
        for (const char* word : kind.words)
            if (word && has(lower, word))
                return kind.shade(lower);
    return plateShade(lower);
}

} // namespace

bool isPlatePicture(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    return has(lower, "panel") || has(lower, "button") || has(lower, "ribbon");
}

Image symbolImage(int symbol, int size, Sampling sampling) {
    return sampling == Sampling::Every ? rasterizeEvery(size, symbolShade(symbol))
                                       : rasterize(size, symbolShade(symbol));
}

namespace {
const PreparedPicture* preparedTable = nullptr;
std::size_t preparedCount = 0;
} // namespace

void usePreparedPictures(const PreparedPicture* table, std::size_t count) {
    preparedTable = table;
    preparedCount = table ? count : 0;
}

std::vector<std::uint8_t> encodePicture(const Image& image) {
    const std::size_t pixels = image.rgba.size() / 4;
    const std::uint8_t* p = image.rgba.data();
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> runs;
    for (std::size_t i = 0; i < pixels;) {
        std::size_t run = 1;
        while (i + run < pixels && run < 255 &&
               std::equal(p + 4 * i, p + 4 * i + 4, p + 4 * (i + run)))
            ++run;
        std::uint32_t colour;
        std::memcpy(&colour, p + 4 * i, 4);
        auto at = std::find(palette.begin(), palette.end(), colour);
        if (at == palette.end()) {
            if (palette.size() == 255)
                return {};
            at = palette.insert(at, colour);
        }
        runs.push_back(static_cast<std::uint8_t>(run));
        runs.push_back(static_cast<std::uint8_t>(at - palette.begin()));
        i += run;
    }
    // The palette a channel at a time: gzip finds the repeats better than in RGBA order.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(palette.size())};
    for (int channel = 0; channel < 4; ++channel)
        for (std::uint32_t colour : palette)
            out.push_back(reinterpret_cast<const std::uint8_t*>(&colour)[channel]);
    out.insert(out.end(), runs.begin(), runs.end());
    return out;
}

bool decodePicture(const std::uint8_t* bytes, std::size_t size, int width, int height, Image& out) {
    if (width <= 0 || height <= 0 || size == 0)
        return false;
    const std::size_t colours = bytes[0];
    if (colours == 0 || size < 1 + 4 * colours || (size - 1 - 4 * colours) % 2 != 0)
        return false;
    std::uint8_t palette[255][4];
    for (std::size_t c = 0; c < colours; ++c)
        for (std::size_t channel = 0; channel < 4; ++channel)
            palette[c][channel] = bytes[1 + channel * colours + c];
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    // Written in place, a pixel a store: the page decodes these before its first frame with
    // code not yet optimised, where a call per pixel costs milliseconds.
    std::size_t done = 0;
    bool ok = true;
    std::vector<std::uint8_t> rgba = writtenBytes(pixels * 4, [&](std::uint8_t* to) {
        for (std::size_t at = 1 + 4 * colours; at < size && ok; at += 2) {
            const std::size_t run = bytes[at], colour = bytes[at + 1];
            ok = run != 0 && colour < colours && done + run <= pixels;
            std::uint32_t pixel;
            std::memcpy(&pixel, palette[ok ? colour : 0], 4);
            for (std::size_t k = 0; ok && k < run; ++k)
                std::memcpy(to + 4 * (done + k), &pixel, 4);
            done += ok ? run : 0;
        }
    });
    if (!ok || done != pixels)
        return false;
    out = Image{width, height, std::move(rgba)};
    return true;
}

Image pictureImage(const std::string& name, int size, Sampling sampling) {
    if (sampling == Sampling::Every)
        return rasterizeEvery(size, pictureShade(name));
    for (std::size_t i = 0; i < preparedCount; ++i) {
        const PreparedPicture& prepared = preparedTable[i];
        Image image;
        if (prepared.size == size && name == prepared.name &&
            decodePicture(prepared.data, prepared.bytes, size, size, image))
            return image;
    }
    return rasterize(size, pictureShade(name));
}

} // namespace cbx::render
