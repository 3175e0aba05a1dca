// A desktop window wider than 9:16 (maximised, full screen): the game keeps its shape in the
// middle, the bars beside it are black, and the game is laid out for the part it is drawn in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/host/desktop/Window.h"
#include "scene/Scenes.h"

namespace {

TEST(LetterboxScreen, AWideWindowKeepsTheGameAtNineBySixteenBetweenBlackBars) {
    if (!cbx::desktop::displayAvailable())
        GTEST_SKIP() << "no display: run under xvfb-run (ctest does when it is installed)";
    cbx::desktop::Window window;
    std::string error;
    ASSERT_TRUE(window.open(960, 540, "Colorbox letterbox test", error)) << error;
    const cbx::Vec2 framebuffer = window.framebufferSize();
    if (framebuffer.x <= framebuffer.y)
        GTEST_SKIP() << "the window manager kept the window upright";
    cbx::EngineConfig config;
    config.prefs = std::make_shared<cbx::MemoryPrefStore>();
    config.seed = 3;
    auto engine = std::make_unique<cbx::Engine>(std::move(config));
    cbx::scene::registerScenes(*engine);
    window.attach(*engine);
    engine->loadSceneNow("levelScene");
    for (int i = 0; i < 30; ++i) {
        window.pollEvents();
        engine->frame(1.0 / 60.0);
        window.draw(*engine, false);
    }
    const cbx::UiRectArea viewport = window.gameViewport();
    const cbx::Vec2 size = viewport.max - viewport.min;
    EXPECT_NEAR(size.x / size.y, 9.0f / 16.0f, 0.01f);
    EXPECT_EQ(engine->screenSize(), size) << "the game is laid out for the whole window";
    const cbx::render::Image shot = window.screenshot();
    auto at = [&](int x, int y) {
        const std::uint8_t* c = &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4];
        return c[0] + c[1] + c[2];
    };
    const int middleY = shot.height / 2;
    EXPECT_EQ(at(4, middleY), 0) << "the left bar is not black";
    EXPECT_EQ(at(shot.width - 5, middleY), 0) << "the right bar is not black";
    // The game itself is drawn in the middle (its background is not black).
    EXPECT_GT(at(shot.width / 2, 4), 0);
    EXPECT_GT(at(static_cast<int>(viewport.min.x) + 3, middleY), 0);
}

} // namespace
