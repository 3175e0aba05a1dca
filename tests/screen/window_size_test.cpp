// The desktop window opens inside the screen it opens on, in the game's 9:16 shape.
#include <gtest/gtest.h>

#include "platform/host/desktop/Window.h"

namespace {

TEST(WindowSize, TheWindowTakesAtMostNinetyPercentOfTheScreenAndKeepsNineBySixteen) {
    struct Case {
        cbx::Vec2 screen, size;
    };
    const Case cases[] = {
        {{1366, 768}, {388, 691}},  // a low laptop screen: 960 would hang off the bottom
        {{1920, 1080}, {540, 960}}, // room to spare: the size asked for
        {{1280, 1024}, {518, 921}}, // just too low
        {{800, 1280}, {540, 960}},  // a screen upright
        {{400, 1000}, {360, 640}},  // narrow: the width holds it back
        {{0, 0}, {540, 960}},       // no screen known
    };
    for (const Case& c : cases) {
        const cbx::Vec2 size = cbx::desktop::windowSizeOnScreen({540, 960}, c.screen);
        EXPECT_EQ(size, c.size) << c.screen.x << "x" << c.screen.y;
        if (c.screen.y > 0) {
            EXPECT_LE(size.y, 0.9f * c.screen.y);
            EXPECT_LE(size.x, 0.9f * c.screen.x);
        }
        EXPECT_NEAR(size.x / size.y, 9.0f / 16.0f, 0.005f);
    }
}

} // namespace
