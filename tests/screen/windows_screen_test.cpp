// The level-failed window (both pages) and the shop page as a player sees them: the backdrop
// dims the board, the title is written, and every button is on the screen in its colour with
// its label. Checked on the pixels of real frames under a virtual X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/host/desktop/Window.h"
#include "platform/render/ImageFile.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"
#include "tests/support/JsonPrint.h"
#include "tests/support/Level6Board.h"
#include "tools/script/GameCommands.h"
#include "tools/script/PressCommand.h"
#include "tools/script/ScriptRunner.h"

namespace {

using cbx::Vec2;

struct Rgb {
    float r, g, b;
};

float distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class WindowsScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!cbx::desktop::displayAvailable())
            GTEST_SKIP() << "no display: run under xvfb-run (ctest does when it is installed)";
        std::string error;
        ASSERT_TRUE(window.open(540, 960, "Colorbox windows test", error)) << error;
        cbx::EngineConfig config;
        config.prefs = std::make_shared<cbx::MemoryPrefStore>();
        config.seed = 7;
        config.screenSize = window.framebufferSize();
        engine = std::make_unique<cbx::Engine>(std::move(config));
        cbx::scene::registerScenes(*engine);
    }

    // Runs a headless script on this engine (it starts the level scene).
    void script(const std::string& text) {
        cbx::tools::ScriptRunner runner;
        cbx::tools::registerGameCommands(runner);
        std::istringstream in(text);
        std::ostringstream out, err;
        ASSERT_EQ(runner.run(in, *engine, out, err), 0) << err.str();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame(1.0 / 60.0);
    }

    void press(const std::string& id) {
        ASSERT_EQ(cbx::tools::pressControl(*engine, id), "");
        frames(30); // the page turns or slides in
    }

    cbx::render::Image shot(const std::string& name) {
        window.pollEvents();
        window.draw(*engine, false);
        cbx::render::Image image = window.screenshot();
        const auto dir = std::filesystem::path(COLORBOX_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(cbx::render::writePng((dir / name).string(), image));
        return image;
    }

    Vec2 scale() const { return window.framebufferSize() / cbx::kUiReferenceSize; }

    static Rgb at(const cbx::render::Image& image, int x, int y) {
        const std::uint8_t* c = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
    }

    // Mean brightness of a band of the screen, in reference units.
    float meanLuminance(const cbx::render::Image& image, float top, float bottom) const {
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(top * scale().y); y < bottom * scale().y; y += 2)
            for (int x = 0; x < image.width; x += 2) {
                const Rgb c = at(image, x, y);
                sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
                ++n;
            }
        return static_cast<float>(sum / std::max(n, 1));
    }

    // The button is on the screen, mostly in its own colour, with white label pixels on it.
    void expectButtonVisible(const cbx::render::Image& image, const std::string& id) {
        SCOPED_TRACE("button " + id);
        cbx::UIButton* button = engine->ui().button(id);
        ASSERT_NE(button, nullptr);
        const cbx::Object& object = button->object();
        ASSERT_TRUE(object.activeInHierarchy());
        const auto* rect = object.get<cbx::UIRect>();
        const auto* plate = object.get<cbx::UIImage>();
        ASSERT_TRUE(rect && plate);
        const cbx::UiRectArea area = rect->area();
        EXPECT_GE(area.min.x, 0.0f);
        EXPECT_GE(area.min.y, 0.0f);
        EXPECT_LE(area.max.x, cbx::kUiReferenceSize.x);
        EXPECT_LE(area.max.y, cbx::kUiReferenceSize.y);
        const Rgb want{plate->color.r, plate->color.g, plate->color.b};
        int inside = 0, plated = 0, inked = 0;
        for (int y = static_cast<int>(area.min.y * scale().y) + 1; y < area.max.y * scale().y - 1;
             ++y)
            for (int x = static_cast<int>(area.min.x * scale().x) + 1;
                 x < area.max.x * scale().x - 1; ++x) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                    continue;
                ++inside;
                const Rgb c = at(image, x, y);
                plated += distance(c, want) < 0.15f ? 1 : 0;
                inked += distance(c, {1.0f, 1.0f, 1.0f}) < 0.3f ? 1 : 0;
            }
        ASSERT_GT(inside, 0);
        EXPECT_GT(plated, inside / 2) << plated << " of " << inside << " pixels in its colour";
        EXPECT_GT(inked, 30) << "its label is not written";
    }

    // Some pixels of the title rect are the text's colour.
    void expectTitle(const cbx::render::Image& image, const cbx::Object& windowObject) {
        const cbx::Object* page = windowObject.child("firstPage");
        if (!page || !page->activeInHierarchy())
            page = windowObject.child("secondPage");
        if (!page || !page->activeInHierarchy())
            page = &windowObject;
        // The title sits on the window's panel.
        const cbx::Object* title = page->findInChildren("title");
        ASSERT_NE(title, nullptr);
        const cbx::UiRectArea area = title->get<cbx::UIRect>()->area();
        int inked = 0;
        for (int y = static_cast<int>(area.min.y * scale().y); y < area.max.y * scale().y; ++y)
            for (int x = static_cast<int>(area.min.x * scale().x); x < area.max.x * scale().x; ++x)
                if (x >= 0 && y >= 0 && x < image.width && y < image.height)
                    inked += distance(at(image, x, y), {1.0f, 1.0f, 1.0f}) < 0.3f ? 1 : 0;
        EXPECT_GT(inked, 100) << "the title of " << windowObject.name << " is not written";
    }

    cbx::desktop::Window window;
    std::unique_ptr<cbx::Engine> engine;
};

TEST_F(WindowsScreen, LevelFailedShowsBothPagesWithTheirButtons) {
    // Level 6 with its sixteen usable cells filled by containers that leave each other alone.
    script("prefs level=6 coin=0\nstart\n" + testsupport::level6QuietPuts() + "wait 0.5\n");
    const cbx::render::Image before = shot("windows-full-board.png");
    ASSERT_EQ(cbx::scene::dumpState(*engine)["windows"]["levelFailed"], false);

    frames(3 * 60 + 30); // the fail check's wait, then the window slides in
    ASSERT_EQ(cbx::scene::dumpState(*engine)["windows"]["levelFailed"], true);
    const cbx::render::Image first = shot("windows-level-failed.png");
    const cbx::ObjectRef failWindow = engine->find("levelFailUi");
    ASSERT_TRUE(failWindow);
    // The backdrop lies over the board below the buttons: the band is much darker than before.
    EXPECT_LT(meanLuminance(first, 1350, 1550), 0.75f * meanLuminance(before, 1350, 1550));
    expectTitle(first, *failWindow);
    for (const char* id : {"continue-coins", "continue-ad", "decline"})
        expectButtonVisible(first, id);

    press("decline");
    ASSERT_EQ(cbx::scene::dumpState(*engine)["windows"]["levelFailedSecond"], true);
    const cbx::render::Image second = shot("windows-level-failed-second.png");
    expectTitle(second, *failWindow);
    expectButtonVisible(second, "retry");
    EXPECT_EQ(engine->ui().button("continue-coins"), nullptr) << "the first page is still up";
}

TEST_F(WindowsScreen, ShopPageShowsItsPacksAndClose) {
    script("prefs level=2 coin=0\nstart\nwait 1\n");
    const cbx::render::Image before = shot("windows-before-shop.png");
    press("shop-open");
    ASSERT_EQ(cbx::scene::dumpState(*engine)["windows"]["shop"], true);
    const cbx::render::Image shop = shot("windows-shop.png");
    const cbx::ObjectRef page = engine->find("shopPage");
    ASSERT_TRUE(page);
    EXPECT_LT(meanLuminance(shop, 1300, 1500), 0.75f * meanLuminance(before, 1300, 1500));
    expectTitle(shop, *page);
    for (const char* id : {"buy-500", "buy-1k", "buy-5k", "buy-10k", "shop-close"})
        expectButtonVisible(shop, id);
}

} // namespace
