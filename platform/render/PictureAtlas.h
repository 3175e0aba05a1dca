#pragma once
// The UI pictures in one texture, each in a cell of its own made on first use, so that the UI
// draws in a few calls instead of one a picture. A picture that finds no free cell gets a
// texture of its own.
#include <map>
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Pictures.h"

namespace cbx::render {

// A picture's place: its texture and the corners of its part of it.
struct Sprite {
    const Texture* texture = nullptr;
    Vec2 uv0{0.0f}, uv1{1.0f};
    // The texture coordinate of the picture's own (0..1) coordinate.
    Vec2 at(Vec2 uv) const { return uv0 + (uv1 - uv0) * uv; }
};

class PictureAtlas {
  public:
    // The picture for `name` (pictureImage); "" is plain white.
    Sprite find(const std::string& name);
    // The context was lost: every GL name is stale.
    void contextLost();

  private:
    static constexpr int kPicture = 128;       // pictures are made this size
    static constexpr int kCell = kPicture + 2; // with their edge pixels repeated around them
    static constexpr int kColumns = 7;         // 7 x 7 cells in 910 x 910 pixels
    Texture atlas_;
    int used_ = 0;
    std::map<std::string, Sprite> placed_;
    std::map<std::string, Texture> ownTextures_;
};

// A linearly filtered, edge-clamped RGBA texture of the image (of undefined pixels when the
// image has none).
Texture makeTexture(const Image& image);

} // namespace cbx::render
