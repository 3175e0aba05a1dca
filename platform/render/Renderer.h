#pragma once
// Draws what the scene holds: lit meshes through the main camera, the ball symbols, texts in
// the 3D scene, then the UI in 2D and the software pointer. It only reads the scene.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshPass.h"
#include "platform/render/PictureAtlas.h"
#include "platform/render/Pictures.h"

namespace cbx {
class Engine;
class Object;
} // namespace cbx

namespace cbx::render {

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sends the shader programs to the driver on the current context without waiting for an
    // answer, so that a browser's GPU process compiles them while the caller goes on to other
    // work; init() then finds them done. Optional: init() alone does the same.
    void startPrograms();
    // Makes the GL objects on the current context; false (with `error`) when a shader fails.
    bool init(std::string& error);
    // The font to draw text with (the TTF bytes); without one, texts are skipped.
    bool setFont(std::vector<std::uint8_t> ttf);
    // The context was lost (WebGL): every GL name is stale. Call init() again once restored.
    void contextLost();
    bool ready() const { return ready_; }

    // Whether the software pointer image is drawn (not for fingers on a touch screen).
    void setPointerVisible(bool visible) { pointerVisible_ = visible; }

    // Draws one frame into the current framebuffer of the given size in pixels.
    void render(Engine& engine, int width, int height);
    // Draws one frame of the engine's screen (`screen`, in its pixels) into a framebuffer of
    // another size, as a page whose drawing buffer is kept under a pixel budget: the browser
    // scales the picture to the screen, the game's layout and pointer stay in screen pixels.
    void renderScaled(Engine& engine, Vec2 screen, int bufferWidth, int bufferHeight);
    // Draws one frame of the given size into the part of a framebuffer of `framebuffer` pixels
    // that starts `left`, `top` pixels from its top-left corner, and the rest black: a game
    // that keeps its shape in a window of another shape.
    void renderLetterboxed(Engine& engine, Vec2 framebuffer, int left, int top, int width,
                           int height);

    // Pixels of the current framebuffer, top row first (for screenshots and tests).
    static Image readPixels(int width, int height);
    // Draws one frame of the given size into a framebuffer of its own and reads it back: a
    // screenshot of any screen, whatever the size of the window or the display.
    Image renderToImage(Engine& engine, int width, int height);

    // Draw calls the last frame made (meshes, symbols, texts and the UI together).
    int drawCalls() const { return drawCalls_; }

  private:
    void drawBillboards(Engine& engine, const glm::mat4& view, const glm::mat4& viewProjection);
    void drawUi(Engine& engine, Vec2 screen);
    void drawUiObject(const Object& object, Vec2 scale, Vec2 screen);
    // A plate picture (isPlatePicture) over a rectangle of any shape.
    void drawPlate(const Sprite& sprite, Vec2 min, Vec2 max, glm::vec4 color);
    // Lines wholly off `screen` (pixels) are skipped: their glyphs are drawn into the atlas
    // when they come into view.
    void drawText(const std::string& text, float pixelHeight, glm::vec4 color, Vec2 min, Vec2 max,
                  int align, Vec2 screen);
    void drawCursor(Engine& engine, Vec2 scale);
    // The ball symbols share one texture, each in a cell of its own filled on first use, so
    // that every symbol of a frame goes in one draw call. Sets the cell's corners.
    const Texture& symbol(int index, Vec2& uv0, Vec2& uv1);
    // Sends the glyphs the font has drawn since the last call to its texture.
    void sendNewGlyphs();

    bool ready_ = false;
    bool pointerVisible_ = true;
    int viewportX_ = 0, viewportY_ = 0; // where render() draws (renderLetterboxed moves it)
    int drawCalls_ = 0;
    bool madeOnContext_ = false; // init() has made the GL objects (the font can be uploaded)
    MeshPass meshes_;
    Batch2D batch_;
    Texture fontTexture_;
    Font font_;
    PictureAtlas pictures_;
    Texture symbols_;
    std::uint32_t symbolsMade_ = 0; // a bit for each cell filled
};

} // namespace cbx::render
