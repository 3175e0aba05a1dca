#pragma once
// Textured, coloured quads collected and drawn in as few calls as the textures allow (a colour
// texture and a single-channel one at once). Used for the UI, texts and the ball symbols.
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Gl.h"

namespace cbx::render {

struct Texture {
    GLuint id = 0;
    bool alphaOnly = false; // single channel: the colour's alpha is scaled by it
    int width = 0, height = 0;
};

class Batch2D {
  public:
    // Sends the shader program to the driver without waiting for it (init() would do it too).
    void startProgram();
    bool init(std::string& error);
    void contextLost() { program_ = vao_ = vbo_ = 0; }
    // Starts a run of quads drawn with this matrix (pixels for the UI, view-projection for
    // billboards).
    void begin(const glm::mat4& matrix);
    // A quad with corners p00 (uv 0,0), p10, p11, p01.
    void quad(const Texture& texture, Vec3 p00, Vec3 p10, Vec3 p11, Vec3 p01, Vec2 uv0, Vec2 uv1,
              glm::vec4 color);
    // An axis-aligned rectangle in the current (2D) space.
    void rect(const Texture& texture, Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, glm::vec4 color);
    void flush();
    // Draw calls made since the last reset (one a flush with quads in it).
    int drawCalls() const { return drawCalls_; }
    void resetDrawCalls() { drawCalls_ = 0; }

  private:
    struct V {
        float x, y, z, u, v, r, g, b, a;
        float alphaOnly; // 1: the texture is the single-channel one
    };
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uMatrix_ = -1, uTexture_ = -1, uAlphaTexture_ = -1;
    glm::mat4 matrix_{1.0f};
    GLuint colorTexture_ = 0, alphaTexture_ = 0; // what the run so far samples
    std::vector<V> vertices_;
    int drawCalls_ = 0;
};

} // namespace cbx::render
