#include "tools/screen/ScreenshotCommand.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/host/desktop/Window.h"
#include "tools/script/ScriptRunner.h"
#include "platform/render/ImageFile.h"

namespace cbx::desktop {

namespace {

// The window is opened by the first screenshot of a run, so scripts without one never need a
// display.
struct ScreenshotWindow {
    std::unique_ptr<Window> window;
};

void screenshotCommand(headless::ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        ctx.fail("screenshot needs one file name: screenshot build/shots/failed.png");
    auto& slot = ctx.data<ScreenshotWindow>();
    if (!slot.window) {
        if (!displayAvailable()) {
            ctx.fail("screenshot needs a display to draw on; run under one, or headless with "
                     "xvfb-run -a colorbox ...");
        }
        auto window = std::make_unique<Window>();
        std::string error;
        if (!window->open(540, 960, "Colorbox screenshot", error))
            ctx.fail("screenshot: " + error);
        slot.window = std::move(window);
    }
    Window& window = *slot.window;
    window.pollEvents();
    // The script's game keeps its own screen size (pointer positions of later drags depend on
    // it); only this drawing uses the window's.
    Engine& engine = ctx.engine();
    const Vec2 kept = engine.screenSize();
    const Vec2 size = window.framebufferSize();
    engine.setScreenSize(size);
    window.renderer().render(engine, static_cast<int>(size.x), static_cast<int>(size.y));
    const render::Image image = window.screenshot();
    engine.setScreenSize(kept);

    const std::filesystem::path file = args[0];
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    if (!render::writePng(file.string(), image))
        ctx.fail("screenshot: cannot write " + file.string() + " (is the folder writable?)");
}

} // namespace

void registerScreenCommands(headless::ScriptRunner& runner) {
    runner.addCommand("screenshot",
                      {true, screenshotCommand,
                       "FILE  draw the game in a window (needs a display, e.g. xvfb-run -a) and "
                       "save it as a PNG"});
}

} // namespace cbx::desktop
