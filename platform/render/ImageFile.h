#pragma once
// Saving images as PNG (screenshots).
#include <string>

#include "platform/render/Pictures.h"

namespace cbx::render {

// False when the file cannot be written.
bool writePng(const std::string& path, const Image& image);

} // namespace cbx::render
