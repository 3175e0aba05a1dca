/*
 * Builds the font file's path and reads the file whole, returning no bytes when it cannot be
 * opened.
 */
#include "platform/render/FontFile.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#ifndef COLORBOX_ASSET_DIR
// A relative default, so it depends on the working directory unless the build defines another.
#define COLORBOX_ASSET_DIR "assets"
#endif

namespace cbx::render {

std::string fontFilePath() {
    // COLORBOX_ASSETS overrides the built-in place (an installed or moved game).
    const char* overridden = std::getenv("COLORBOX_ASSETS");
    // An empty variable counts as unset; otherwise the path would start at /fonts.
    const std::string dir = overridden && *overridden ? overridden : COLORBOX_ASSET_DIR;
    return dir + "/fonts/DejaVuSans-Bold.outlines";
}

std::vector<std::uint8_t> loadFontFile() {
    std::ifstream file(fontFilePath(), std::ios::binary);
    if (!file)
        return {};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

} // namespace cbx::render
