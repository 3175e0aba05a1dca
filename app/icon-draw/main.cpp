// Draws the page's app icons with the game's own picture code (a dark box holding three balls
// with their colour symbols) and writes them as PNG files: what a phone shows on its home
// screen once the page is installed. Run under node by the web build
// (cmake/ColorboxScreen.cmake). Usage: colorbox_draw_icons FOLDER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/render/Pictures.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

using cbx::render::Image;

struct Colour {
    std::uint8_t r, g, b;
};

// The page's background (app/web/index.html's theme colour), the board's cell colour and the
// first three ball colours with their symbols (scene/Palette.cpp).
constexpr Colour kBackground{0x1a, 0x1f, 0x29};
constexpr Colour kBox{0x3a, 0x42, 0x52};
constexpr Colour kBalls[3] = {{0xD5, 0x5E, 0x00}, {0x56, 0xB4, 0xE9}, {0xF0, 0xE4, 0x42}};
constexpr int kBallSymbols[3] = {0, 1, 2};

struct Canvas {
    int size;
    std::vector<std::uint8_t> rgb;

    explicit Canvas(int s) : size(s), rgb(static_cast<std::size_t>(s) * s * 3) {
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = kBackground.r;
            rgb[i + 1] = kBackground.g;
            rgb[i + 2] = kBackground.b;
        }
    }

    // `picture` (white or grey on transparent) tinted by `tint` (its grey scales the colour),
    // its top left corner at (left, top); whatever falls outside the canvas is left out.
    void put(const Image& picture, int left, int top, Colour tint, float darken = 1.0f) {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const int cx = left + x, cy = top + y;
                if (cx < 0 || cy < 0 || cx >= size || cy >= size)
                    continue;
                const std::uint8_t* p =
                    &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
                const float a = p[3] / 255.0f;
                std::uint8_t* out = &rgb[(static_cast<std::size_t>(cy) * size + cx) * 3];
                const float shade[3] = {tint.r * p[0] / 255.0f * darken,
                                        tint.g * p[1] / 255.0f * darken,
                                        tint.b * p[2] / 255.0f * darken};
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<std::uint8_t>(
                        std::clamp(out[k] + (shade[k] - out[k]) * a, 0.0f, 255.0f) + 0.5f);
            }
    }
};

// The icon at `size` pixels; its drawing fills `content` of the width (a maskable icon keeps
// it, corners included, inside the middle circle of 80 %, which every launcher's mask leaves
// whole: 0.56 * sqrt(2) < 0.8).
Canvas drawIcon(int size, float content) {
    Canvas canvas(size);
    const int box = static_cast<int>(size * content + 0.5f);
    const int boxLeft = (size - box) / 2;
    canvas.put(cbx::render::pictureImage("panel", box), boxLeft, boxLeft, kBox);
    // Three balls: two below, one on top of them, as they stack in a container.
    const int ball = box * 38 / 100;
    const int symbol = ball * 55 / 100;
    const int gap = box * 4 / 100;
    const int rowY[3] = {boxLeft + box - ball - gap * 2, boxLeft + box - ball - gap * 2,
                         boxLeft + box - 2 * ball - gap * 2};
    const int rowX[3] = {size / 2 - ball - gap / 2, size / 2 + gap / 2, size / 2 - ball / 2};
    for (int i = 0; i < 3; ++i) {
        canvas.put(cbx::render::pictureImage("ball", ball), rowX[i], rowY[i], kBalls[i]);
        const int inset = (ball - symbol) / 2;
        canvas.put(cbx::render::symbolImage(kBallSymbols[i], symbol), rowX[i] + inset,
                   rowY[i] + inset, kBalls[i], 0.55f);
    }
    return canvas;
}

struct Icon {
    const char* file;
    int size;
    float content;
};

// The names app/web/manifest.webmanifest and app/web/index.html use.
constexpr Icon kIcons[] = {
    {"icon-192.png", 192, 0.86f},
    {"icon-512.png", 512, 0.86f},
    {"icon-maskable-512.png", 512, 0.56f},
    {"apple-touch-icon.png", 180, 0.80f},
};

void append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: colorbox_draw_icons FOLDER\n", stderr);
        return 2;
    }
    for (const Icon& icon : kIcons) {
        const Canvas canvas = drawIcon(icon.size, icon.content);
        std::vector<std::uint8_t> png;
        if (!stbi_write_png_to_func(append, &png, canvas.size, canvas.size, 3, canvas.rgb.data(),
                                    canvas.size * 3)) {
            std::fprintf(stderr, "colorbox_draw_icons: cannot encode %s\n", icon.file);
            return 1;
        }
        const std::string path = std::string(argv[1]) + "/" + icon.file;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(png.data(), 1, png.size(), out) != png.size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "colorbox_draw_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
