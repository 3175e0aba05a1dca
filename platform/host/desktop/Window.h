#pragma once
// A GLFW window with an OpenGL ES 3.0 context that feeds the engine's pointer input and draws
// the scene with the renderer.
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/UI.h"
#include "platform/render/Pictures.h"
#include "platform/render/Renderer.h"

struct GLFWwindow;

namespace cbx {
class Engine;
}

namespace cbx::desktop {

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a portrait window (resizable, kept at the reference 9:16 shape, no taller than 90 %
    // of the screen it opens on) and makes the renderer. False with a message in `error` when there
    // is no display or no GLES 3 context.
    bool open(int width, int height, const std::string& title, std::string& error);
    // Mouse events from now on go to this engine's input (screen pixels of the framebuffer).
    void attach(Engine& engine);
    bool shouldClose() const;
    void pollEvents();
    // Draws the scene and presents it; with `onlyIfChanged`, skips frames whose picture would
    // be the same. Returns true when a frame was drawn.
    bool draw(Engine& engine, bool onlyIfChanged);
    Vec2 framebufferSize() const;
    // The part of the framebuffer the game is drawn in: 9:16, centred, bars on the rest (a
    // maximised or full-screen window); the whole of a window of that shape.
    UiRectArea gameViewport() const;
    // Framebuffer pixels per window coordinate (2 on a double-density screen).
    float pixelsPerPoint() const;
    render::Image screenshot() const;
    render::Renderer& renderer() { return renderer_; }

  private:
    static void onCursor(GLFWwindow* window, double x, double y);
    static void onButton(GLFWwindow* window, int button, int action, int mods);
    static void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    Vec2 toFramebuffer(double x, double y) const;

    GLFWwindow* window_ = nullptr;
    Engine* engine_ = nullptr;
    render::Renderer renderer_;
    std::uint64_t lastSignature_ = 0;
    bool drawnOnce_ = false;
    bool cursorHidden_ = false;
};

// The size a window asked for as `wanted` opens at on a screen of `screen` (both in screen
// coordinates): at most 90 % of the screen's height and width, the shape of `wanted` kept, so
// its bottom and its title bar stay on a low laptop screen. A zero screen keeps `wanted`.
Vec2 windowSizeOnScreen(Vec2 wanted, Vec2 screen);

// True when an X11 or Wayland display is there to open a window on.
bool displayAvailable();

} // namespace cbx::desktop
