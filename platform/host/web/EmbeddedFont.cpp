#include "platform/host/web/EmbeddedFont.h"

#include <cstddef>

// Made by the build from fonts/DejaVuSans-Bold.outlines (cmake/EmbedFile.cmake).
extern const unsigned char colorboxFontBytes[];
extern const std::size_t colorboxFontBytesSize;

namespace cbx::web {

std::vector<std::uint8_t> embeddedFont() {
    return std::vector<std::uint8_t>(colorboxFontBytes, colorboxFontBytes + colorboxFontBytesSize);
}

} // namespace cbx::web
