#include "platform/render/PictureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render/Bytes.h"

namespace cbx::render {
namespace {

// The image with its edge pixels repeated once around it: filtering at the cell's edge then
// reads what an edge-clamped texture of its own would.
// Row by row: the page draws the first frame's pictures through here with code not yet
// optimised, where a call per pixel costs milliseconds.
Image withBorder(const Image& image) {
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    const std::size_t outRow = row + 8;
    const int height = image.height + 2;
    return {
        image.width + 2, height, writtenBytes(outRow * height, [&](std::uint8_t* out) {
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* from =
                    &image.rgba[static_cast<std::size_t>(std::clamp(y - 1, 0, image.height - 1)) *
                                row];
                std::uint8_t* to = out + static_cast<std::size_t>(y) * outRow;
                std::memcpy(to, from, 4);
                std::memcpy(to + 4, from, row);
                std::memcpy(to + 4 + row, from + row - 4, 4);
            }
        })};
}

// Plain white, filled in one go (the first frame's plain rectangles use it).
Image white(int size) {
    const std::size_t bytes = static_cast<std::size_t>(size) * size * 4;
    return {size, size,
            writtenBytes(bytes, [&](std::uint8_t* out) { std::memset(out, 255, bytes); })};
}

} // namespace

Texture makeTexture(const Image& image) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.empty() ? nullptr : image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return {id, false, image.width, image.height};
}

Sprite PictureAtlas::find(const std::string& name) {
    if (const auto it = placed_.find(name); it != placed_.end())
        return it->second;
    if (const auto it = ownTextures_.find(name); it != ownTextures_.end())
        return {&it->second, Vec2(0.0f), Vec2(1.0f)};
    const Image image = name.empty() ? white(kPicture) : pictureImage(name, kPicture);
    if (used_ == kColumns * kColumns) {
        const Texture& own = ownTextures_[name] = makeTexture(image);
        return {&own, Vec2(0.0f), Vec2(1.0f)};
    }
    if (!atlas_.id) // filled a cell at a time; what lies outside the cells is never read
        atlas_ = makeTexture(Image{kCell * kColumns, kCell * kColumns, {}});
    const int x = used_ % kColumns * kCell, y = used_ / kColumns * kCell;
    ++used_;
    const Image cell = withBorder(image);
    glBindTexture(GL_TEXTURE_2D, atlas_.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, cell.width, cell.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    cell.rgba.data());
    const Vec2 size(static_cast<float>(atlas_.width), static_cast<float>(atlas_.height));
    const Sprite sprite{
        &atlas_, Vec2(static_cast<float>(x + 1), static_cast<float>(y + 1)) / size,
        Vec2(static_cast<float>(x + 1 + kPicture), static_cast<float>(y + 1 + kPicture)) / size};
    return placed_[name] = sprite;
}

void PictureAtlas::contextLost() {
    atlas_ = {};
    used_ = 0;
    placed_.clear();
    ownTextures_.clear();
}

} // namespace cbx::render
