/*
 * Writes an image as PNG through stb_image_write, compiled privately into this source, from
 * tightly packed rows of four bytes a pixel.
 */
#include "platform/render/ImageFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace cbx::render {

bool writePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0)
        return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
}

} // namespace cbx::render
