/*
 * Picks the font folder at run time, else the one fixed at build time, and reads the whole file
 * into memory.
 */
#include "platform/render/FontFile.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#ifndef COLORBOX_FONT_DIR
#define COLORBOX_FONT_DIR "fonts"
#endif

namespace cbx::render {

std::string fontFilePath() {
    // COLORBOX_FONT_DIR overrides the built-in place (an installed or moved game).
    const char* overridden = std::getenv("COLORBOX_FONT_DIR");
    // A variable set but empty counts as unset; otherwise the path would start at the root,
    // "/DejaVuSans-Bold.outlines".
    const std::string dir = overridden && *overridden ? overridden : COLORBOX_FONT_DIR;
    return dir + "/DejaVuSans-Bold.outlines";
}

std::vector<std::uint8_t> loadFontFile() {
    std::ifstream file(fontFilePath(), std::ios::binary);
    if (!file)
        return {};
    // Stream buffer iterators keep every byte; istream_iterator would skip whitespace values such
    // as 0x20.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

} // namespace cbx::render
