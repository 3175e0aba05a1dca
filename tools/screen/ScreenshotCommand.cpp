#include "tools/screen/ScreenshotCommand.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/host/desktop/Window.h"
#include "platform/render/ImageFile.h"
#include "tools/script/ScriptRunner.h"

namespace cbx::tools {

namespace {

// The window is opened by the first screenshot of a run, so scripts without one never need a
// display.
struct ScreenshotWindow {
    std::unique_ptr<desktop::Window> window;
};

void screenshotCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return ctx.fail("screenshot needs one file name: screenshot build/shots/failed.png");
    auto& slot = ctx.data<ScreenshotWindow>();
    if (!slot.window) {
        if (!desktop::displayAvailable()) {
            return ctx.fail(
                "screenshot needs a display to draw on; run under one, or headless with "
                "xvfb-run -a colorbox ...");
        }
        auto window = std::make_unique<desktop::Window>();
        std::string error;
        if (!window->open(540, 960, "Colorbox screenshot", error))
            return ctx.fail("screenshot: " + error);
        slot.window = std::move(window);
    }
    desktop::Window& window = *slot.window;
    window.pollEvents();
    // Drawn off the window at the script's own screen, at three pixels a point like a phone:
    // the layout is the one the script plays on, whatever the window's size.
    Engine& engine = ctx.engine();
    const Vec2 kept = engine.screenSize();
    const float keptRatio = engine.pixelsPerPoint();
    const float ratio = 3.0f;
    const Vec2 points = kept / keptRatio;
    // Only a picture: the replay does not hear of the screen changed for it and back.
    auto tap = std::move(engine.inputTap);
    engine.inputTap = {};
    engine.setScreenSize(points * ratio);
    engine.setPixelsPerPoint(ratio);
    const render::Image image = window.renderer().renderToImage(
        engine, static_cast<int>(points.x * ratio), static_cast<int>(points.y * ratio));
    engine.setScreenSize(kept);
    engine.setPixelsPerPoint(keptRatio);
    engine.inputTap = std::move(tap);
    if (image.rgba.empty())
        return ctx.fail("screenshot: the graphics driver could not draw off screen");

    const std::filesystem::path file = args[0];
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    if (!render::writePng(file.string(), image))
        return ctx.fail("screenshot: cannot write " + file.string() + " (is the folder writable?)");
}

} // namespace

void registerScreenCommands(ScriptRunner& runner) {
    runner.addCommand("screenshot",
                      {true, screenshotCommand,
                       "FILE  draw the game in a window (needs a display, e.g. xvfb-run -a) and "
                       "save it as a PNG"});
}

} // namespace cbx::tools
