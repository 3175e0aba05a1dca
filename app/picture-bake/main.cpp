// Draws the pictures of the game's first frame and writes them, palette and run-length coded
// (encodePicture), as a C++ table that the web build compiles in: drawn by the page at start-up
// they cost tens of milliseconds of not yet optimised code before the first frame. Run under
// node by the web build (cmake/ColorboxScreen.cmake). Usage: colorbox_bake_pictures OUTPUT.cpp
#include <cstdio>
#include <string>
#include <vector>

#include "platform/render/Pictures.h"

namespace {

// The pictures on the level scene's first frame, at the renderer's picture size
// (PictureAtlas::kPicture); the ribbon starts off the screen and is drawn when it comes in. The
// coin costs ~1 KB of the download and 10-30 ms of the page's start-up when drawn there. A name
// not here, or renamed in the scene, is drawn at run time.
constexpr const char* kNames[] = {"gear", "buttonPlate", "handDown", "panel", "coin"};
constexpr int kSize = 128;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: colorbox_bake_pictures OUTPUT.cpp\n", stderr);
        return 2;
    }
    std::string text = "// Made by app/picture-bake at build time; do not edit.\n"
                       "#include \"platform/render/Pictures.h\"\n\nnamespace {\n";
    std::string table;
    int index = 0;
    for (const char* name : kNames) {
        const std::vector<std::uint8_t> bytes =
            cbx::render::encodePicture(cbx::render::pictureImage(name, kSize));
        if (bytes.empty()) {
            std::fprintf(stderr, "colorbox_bake_pictures: %s has more than 255 colours\n", name);
            return 1;
        }
        text += "const std::uint8_t kPicture" + std::to_string(index) + "[] = {";
        for (std::size_t i = 0; i < bytes.size(); ++i)
            text += (i == 0 ? "\n" : i % 24 ? "," : ",\n") + std::to_string(bytes[i]);
        text += "};\n";
        table += "    {\"" + std::string(name) + "\", " + std::to_string(kSize) + ", kPicture" +
                 std::to_string(index) + ", sizeof kPicture" + std::to_string(index) + "},\n";
        ++index;
    }
    text += "} // namespace\n\nextern const cbx::render::PreparedPicture "
            "colorboxPreparedPictures[] = {\n" +
            table +
            "};\nextern const std::size_t colorboxPreparedPictureCount = " + std::to_string(index) +
            ";\n";
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "colorbox_bake_pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
