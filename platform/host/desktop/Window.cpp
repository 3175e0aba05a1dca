/*
 * Opens a GLFW window with an OpenGL ES context, hands its mouse events to the engine and presents
 * the engine's scene. The GLFW callbacks are static and find their Window through the user pointer
 * set in open(); mouse events are dropped until attach() has given an engine. Input and drawing
 * both take their origin from gameViewport(), so a click matches the picture even with bars around
 * it. open() has to succeed first, as the other methods use the window handle unchecked.
 */
#include "platform/host/desktop/Window.h"

#include <algorithm>
#include <cstdlib>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/engine/Engine.h"
#include "platform/render/FontFile.h"
#include "platform/render/SceneSignature.h"

namespace cbx::desktop {

// Looks only at the environment, without connecting to a display; a variable set to an empty
// string counts as unset.
bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

Vec2 windowSizeOnScreen(Vec2 wanted, Vec2 screen) {
    if (screen.x <= 0.0f || screen.y <= 0.0f || wanted.x <= 0.0f || wanted.y <= 0.0f)
        return wanted;
    // The 1.0 keeps a window from being enlarged on a big screen. For 540 x 960 on a 1366 x 768
    // screen the height decides: 0.9 * 768 / 960 = 0.72, which gives 388 x 691 after rounding
    // down.
    const float scale = std::min({1.0f, 0.9f * screen.x / wanted.x, 0.9f * screen.y / wanted.y});
    return glm::floor(wanted * scale);
}

Window::~Window() {
    if (window_) {
        glfwDestroyWindow(window_);
        glfwTerminate();
    }
}

bool Window::open(int width, int height, const std::string& title, std::string& error) {
    if (!glfwInit()) {
        error = "no display to open a window on (set DISPLAY, or run with --headless)";
        return false;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // Without a monitor or a video mode to measure, the requested size is used as it is.
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor())
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
            const Vec2 size = windowSizeOnScreen(
                Vec2(static_cast<float>(width), static_cast<float>(height)),
                Vec2(static_cast<float>(mode->width), static_cast<float>(mode->height)));
            width = static_cast<int>(size.x);
            height = static_cast<int>(size.y);
        }
    window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!window_) {
        // Some drivers only offer ES through GLX; try that before giving up.
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
        // GLFW keeps its hints between calls, so this second try differs only in the context API.
        window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    }
    if (!window_) {
        error = "could not open an OpenGL ES 3.0 window (is Mesa's GLES/EGL installed? "
                "scripts/setup installs it)";
        // Done here because the destructor shuts GLFW down only when there is a window.
        glfwTerminate();
        return false;
    }
    // The UI is laid out on a 9:16 portrait screen; keeping the window that shape keeps it true.
    glfwSetWindowAspectRatio(window_, 9, 16);
    // The swap interval and the renderer's set-up below act on the current context, so this comes
    // before both. An interval of 1 makes each swap wait for the display's refresh.
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
    // GLFW holds this raw pointer for the callbacks, so the object must stay at the same address
    // while the window exists.
    glfwSetWindowUserPointer(window_, this);
    glfwSetCursorPosCallback(window_, onCursor);
    glfwSetMouseButtonCallback(window_, onButton);
    glfwSetKeyCallback(window_, onKey);
    if (!renderer_.init(error))
        return false;
    std::vector<std::uint8_t> font = render::loadFontFile();
    if (font.empty() || !renderer_.setFont(std::move(font))) {
        // A missing font is not fatal: the message is left in `error` while the result is still
        // true, so callers check both.
        error = "the font " + render::fontFilePath() + " could not be read; texts will be missing";
    }
    return true;
}

void Window::attach(Engine& engine) { engine_ = &engine; }

bool Window::shouldClose() const { return glfwWindowShouldClose(window_); }

void Window::pollEvents() { glfwPollEvents(); }

Vec2 Window::framebufferSize() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return Vec2(static_cast<float>(w), static_cast<float>(h));
}

UiRectArea Window::gameViewport() const { return letterbox(framebufferSize(), 9.0f / 16.0f); }

float Window::pixelsPerPoint() const {
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    // A window 540 wide over a framebuffer 1080 wide gives 2; a width of zero gives 1 rather than
    // a division by zero.
    return ww > 0 ? framebufferSize().x / static_cast<float>(ww) : 1.0f;
}

// Window coordinates to the game's pixels: the framebuffer's density, less the bar on the left
// and above.
Vec2 Window::toFramebuffer(double x, double y) const {
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    const Vec2 fb = framebufferSize();
    // With a 1450 x 800 window over a 2900 x 1600 framebuffer, the viewport is 900 wide and starts
    // at x = 1000, so the cursor at (600, 100) becomes (1200, 200) and then (200, 200). Over the
    // left bar x comes out negative.
    return Vec2(static_cast<float>(x) * (ww > 0 ? fb.x / ww : 1.0f),
                static_cast<float>(y) * (wh > 0 ? fb.y / wh : 1.0f)) -
           gameViewport().min;
}

void Window::onCursor(GLFWwindow* window, double x, double y) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(window));
    if (self->engine_)
        self->engine_->input().pointerMove(self->toFramebuffer(x, y));
}

void Window::onButton(GLFWwindow* window, int button, int action, int /*mods*/) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(window));
    if (!self->engine_ || (button != GLFW_MOUSE_BUTTON_LEFT && button != GLFW_MOUSE_BUTTON_RIGHT))
        return;
    double x = 0, y = 0;
    // GLFW's button callback carries no position, so the cursor is asked for here.
    glfwGetCursorPos(window, &x, &y);
    const Vec2 p = self->toFramebuffer(x, y);
    // The engine's button 0 is the primary one, the button that the replay recorder follows for
    // drags.
    const int which = button == GLFW_MOUSE_BUTTON_LEFT ? 0 : 1;
    if (action == GLFW_PRESS)
        self->engine_->input().pointerDown(p, which);
    if (action == GLFW_RELEASE)
        self->engine_->input().pointerUp(p, which);
}

void Window::onKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    // Only marks the window as closing; the main loop sees it through shouldClose() and ends the
    // run in the usual way.
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS)
        glfwSetWindowShouldClose(window, GLFW_TRUE);
}

bool Window::draw(Engine& engine, bool onlyIfChanged) {
    const UiRectArea viewport = gameViewport();
    const Vec2 size = viewport.max - viewport.min;
    // Updated even when the frame is then skipped, so the engine follows a resize at once.
    engine.setScreenSize(size);
    engine.setPixelsPerPoint(pixelsPerPoint());
    // The pointer is drawn by the game itself (the software pointer image).
    const bool hide = !engine.cursorImage().empty();
    if (hide != cursorHidden_) {
        glfwSetInputMode(window_, GLFW_CURSOR, hide ? GLFW_CURSOR_HIDDEN : GLFW_CURSOR_NORMAL);
        cursorHidden_ = hide;
    }
    const std::uint64_t signature = render::sceneSignature(engine, size);
    // drawnOnce_ makes sure the first frame is drawn, whatever its signature, since lastSignature_
    // starts at 0 without standing for a picture.
    if (onlyIfChanged && drawnOnce_ && signature == lastSignature_)
        return false;
    renderer_.renderLetterboxed(engine, framebufferSize(), static_cast<int>(viewport.min.x),
                                static_cast<int>(viewport.min.y), static_cast<int>(size.x),
                                static_cast<int>(size.y));
    lastSignature_ = signature;
    drawnOnce_ = true;
    glfwSwapBuffers(window_);
    return true;
}

render::Image Window::screenshot() const {
    const Vec2 size = framebufferSize();
    // Covers the whole framebuffer, bars included, not just the game's viewport.
    return render::Renderer::readPixels(static_cast<int>(size.x), static_cast<int>(size.y));
}

} // namespace cbx::desktop
