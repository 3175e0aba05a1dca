// Every window and moment of the game on a phone (390 x 844 points) and a tablet (768 x 1024):
// each is drawn to build/<preset>/screenshots/<screen>/<moment>.png, and the pixels are held
// against the state line: every control that `controls` lists is drawn at that place, as a
// plate in its own colour that stands out from what is around it, and the open window's panel
// shows its rim and its plate where its rectangle is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/host/desktop/Window.h"
#include "platform/render/ImageFile.h"
#include "scene/PointerPlay.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"
#include "tests/support/Level6Board.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

using cbx::Vec2;

constexpr float kPixelsPerPoint = 2.0f;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

float distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct Screen {
    const char* name;
    Vec2 points;
};

class MomentsScreen : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        if (!cbx::desktop::displayAvailable())
            GTEST_SKIP() << "no display: run under xvfb-run (ctest does when it is installed)";
        std::string error;
        ASSERT_TRUE(window.open(200, 200, "Colorbox moments test", error)) << error;
        dir = std::filesystem::path(COLORBOX_BUILD_DIR) / "screenshots" / GetParam().name;
        std::filesystem::create_directories(dir);
    }

    // A fresh game on this screen, played by a headless script. Its line `shot MOMENT
    // [panel=NAME] [CONTROL ...]` draws the moment and checks it: the panel, if named, and
    // every control of the state line, among them the controls named. `drag-shot D C MOMENT`
    // drags dock D to cell C and draws the moment it is held over the cell.
    void play(const std::string& text) {
        cbx::EngineConfig config;
        config.prefs = std::make_shared<cbx::MemoryPrefStore>();
        config.seed = 3;
        config.screenSize = GetParam().points * kPixelsPerPoint;
        config.pixelsPerPoint = kPixelsPerPoint;
        engine = std::make_unique<cbx::Engine>(std::move(config));
        cbx::scene::registerScenes(*engine);
        cbx::tools::ScriptRunner runner;
        cbx::tools::registerGameCommands(runner);
        runner.addCommand(
            "shot", {true,
                     [this](cbx::tools::ScriptContext&, const std::vector<std::string>& args) {
                         check(shot(args.at(0)), args);
                     },
                     "MOMENT [panel=NAME] [CONTROL ...]  draw and check"});
        runner.addCommand(
            "drag-shot",
            {true,
             [this](cbx::tools::ScriptContext& ctx, const std::vector<std::string>& args) {
                 int frame = 0;
                 std::string error;
                 const bool dragged = cbx::scene::dragDock(
                     *engine, std::stoi(args.at(0)), std::stoi(args.at(1)),
                     [&] {
                         ctx.runFrames(1);
                         if (++frame == 10) // held over the cell, before the release
                             check(shot(args.at(2)), {args.at(2)});
                     },
                     &error);
                 if (!dragged)
                     ctx.fail(error);
             },
             "D C MOMENT  drag and draw while held"});
        std::istringstream in(text);
        std::ostringstream out, err;
        ASSERT_EQ(runner.run(in, *engine, out, err), 0) << err.str();
    }

    void check(const cbx::render::Image& image, const std::vector<std::string>& args) {
        std::vector<std::string> controls;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i].rfind("panel=", 0) == 0)
                expectPanel(image, args[i].substr(6));
            else
                controls.push_back(args[i]);
        }
        expectControls(image, args.at(0), controls);
    }

    cbx::render::Image shot(const std::string& moment) {
        const Vec2 size = engine->screenSize();
        cbx::render::Image image = window.renderer().renderToImage(
            *engine, static_cast<int>(size.x), static_cast<int>(size.y));
        EXPECT_FALSE(image.rgba.empty()) << moment << ": nothing was drawn";
        EXPECT_TRUE(cbx::render::writePng((dir / (moment + ".png")).string(), image));
        return image;
    }

    static Rgb at(const cbx::render::Image& image, int x, int y) {
        x = std::clamp(x, 0, image.width - 1);
        y = std::clamp(y, 0, image.height - 1);
        const std::uint8_t* c = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
    }

    static Rgb mean(const cbx::render::Image& image, Vec2 min, Vec2 max) {
        Rgb sum;
        int n = 0;
        for (int y = static_cast<int>(min.y); y < max.y; y += 2)
            for (int x = static_cast<int>(min.x); x < max.x; x += 2) {
                const Rgb c = at(image, x, y);
                sum.r += c.r, sum.g += c.g, sum.b += c.b;
                ++n;
            }
        n = std::max(n, 1);
        return {sum.r / n, sum.g / n, sum.b / n};
    }

    // Every control of the state line: drawn at its place, on screen, at least 44 points,
    // standing out from the ring around it; a plate mostly in its own colour.
    void expectControls(const cbx::render::Image& image, const std::string& moment,
                        const std::vector<std::string>& expected) {
        const cbx::Json state = cbx::scene::dumpState(*engine);
        std::vector<std::string> names;
        for (const cbx::Json& control : state["controls"].items()) {
            const std::string name = control["name"].asString();
            names.push_back(name);
            SCOPED_TRACE(moment + ": control " + name);
            const Vec2 min{static_cast<float>(control["x"].asReal()) * kPixelsPerPoint,
                           static_cast<float>(control["y"].asReal()) * kPixelsPerPoint};
            const Vec2 size{static_cast<float>(control["w"].asReal()) * kPixelsPerPoint,
                            static_cast<float>(control["h"].asReal()) * kPixelsPerPoint};
            EXPECT_GE(size.x, 44.0f * kPixelsPerPoint - 1.0f);
            EXPECT_GE(size.y, 44.0f * kPixelsPerPoint - 1.0f);
            EXPECT_GE(min.x, -1.0f);
            EXPECT_GE(min.y, -1.0f);
            EXPECT_LE(min.x + size.x, image.width + 1.0f);
            EXPECT_LE(min.y + size.y, image.height + 1.0f);
            const Vec2 inset = size * 0.2f;
            const Rgb inside = mean(image, min + inset, min + size - inset);
            // The ring just outside the control, left and right of it.
            const Vec2 ring = size * 0.15f + 6.0f;
            const Rgb left = mean(image, {min.x - ring.x, min.y}, {min.x - 3.0f, min.y + size.y});
            const Rgb right = mean(image, {min.x + size.x + 3.0f, min.y},
                                   {min.x + size.x + ring.x, min.y + size.y});
            EXPECT_GT(std::max(distance(inside, left), distance(inside, right)), 0.12f)
                << "nothing stands out where the control should be";
            cbx::UIButton* button = engine->ui().button(name);
            ASSERT_NE(button, nullptr);
            const auto* plate = button->object().get<cbx::UIImage>();
            if (!plate || plate->picture != "buttonPlate")
                continue;
            const Rgb want{plate->color.r, plate->color.g, plate->color.b};
            int inPlate = 0, n = 0;
            for (int y = static_cast<int>(min.y + inset.y); y < min.y + size.y - inset.y; y += 2)
                for (int x = static_cast<int>(min.x + 4); x < min.x + size.x - 4; x += 2, ++n)
                    inPlate += distance(at(image, x, y), want) < 0.25f ? 1 : 0;
            EXPECT_GT(inPlate, n / 3) << inPlate << " of " << n << " pixels in its colour";
        }
        for (const std::string& name : expected)
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
                << moment << ": " << name << " is not among the controls";
    }

    // The panel's rim is drawn at its left and right edges and its plate inside them.
    void expectPanel(const cbx::render::Image& image, const std::string& panelName) {
        SCOPED_TRACE("panel " + panelName);
        cbx::Object* panel = nullptr;
        for (const auto& object : engine->objects())
            if (object->name == panelName && object->activeInHierarchy())
                panel = object.get();
        ASSERT_NE(panel, nullptr);
        const cbx::UiRectArea area = panel->get<cbx::UIRect>()->area();
        const float toPixels = engine->uiScreen().pixelsPerUnit;
        const Vec2 min = area.min * toPixels, max = area.max * toPixels;
        const auto* rim = panel->get<cbx::UIImage>();
        const auto* body = panel->child("panelBody")->get<cbx::UIImage>();
        const Rgb rimColour{rim->color.r, rim->color.g, rim->color.b};
        const Rgb bodyColour{body->color.r, body->color.g, body->color.b};
        const float y = (min.y + max.y) * 0.5f;
        const float rimInset = 4.0f * toPixels; // the middle of the 8-unit rim
        for (float x : {min.x + rimInset, max.x - rimInset})
            EXPECT_LT(distance(at(image, static_cast<int>(x), static_cast<int>(y)), rimColour),
                      0.2f)
                << "no rim at x " << x;
        for (float x : {min.x + 20.0f * toPixels, max.x - 20.0f * toPixels})
            EXPECT_LT(distance(at(image, static_cast<int>(x), static_cast<int>(y)), bodyColour),
                      0.2f)
                << "no plate at x " << x;
    }

    cbx::desktop::Window window;
    std::unique_ptr<cbx::Engine> engine;
    std::filesystem::path dir;
};

TEST_P(MomentsScreen, TheFirstLevelTeaches) {
    play("start\nwait 2\nshot tutorial-hint settings shop-open\n"
         "drag-shot 0 9 drag\n"
         "wait 1.6\nshot tutorial-second-hint\n"
         "drag 1 10\nwait 0.55\nshot burst\n");
}

TEST_P(MomentsScreen, LevelStartShopAndSettings) {
    play("prefs level=5 coin=0\nstart\nwait 1.5\nshot level-start settings shop-open\n"
         "press shop-open\nwait 0.5\n"
         "shot shop panel=shopPanel buy-500 buy-1k buy-5k buy-10k shop-close\n"
         "press buy-1k\nwait 0.2\nshot purchase panel=storePanel store-approve store-cancel\n"
         "store approve\nwait 0.3\nshot bought panel=boughtPanel bought-close\n"
         "press bought-close\nwait 0.1\npress shop-close\nwait 0.5\n"
         "press settings\nwait 0.3\nshot settings sound vibration settings-close\n");
}

TEST_P(MomentsScreen, ClaimWonMultiplierAndReview) {
    play("prefs level=3 coin=50\nstart\nwait 2\nshot claim panel=claimPanel claim\n"
         "press claim\nwait 2.5\ndebug-score 120\nwait 2\n"
         "shot won panel=levelWonPanel multiplier no-thanks next\n"
         "press multiplier\nwait 0.1\nads finish\nwait 0.2\n"
         "shot multiplier panel=levelWonPanel next\n"
         "wait 1.5\nshot review panel=reviewPanel review-rate review-close\n");
}

TEST_P(MomentsScreen, FailedBothPages) {
    play("prefs level=6 coin=0\nstart\n" + testsupport::level6QuietPuts() +
         "wait 3.6\nshot failed panel=firstPage continue-coins continue-ad decline\n"
         "press decline\nwait 0.4\nshot failed-second panel=secondPage retry\n");
}

INSTANTIATE_TEST_SUITE_P(Screens, MomentsScreen,
                         ::testing::Values(Screen{"390x844", {390.0f, 844.0f}},
                                           Screen{"768x1024", {768.0f, 1024.0f}}),
                         [](const auto& info) {
                             return std::string(info.param.name) == "390x844"
                                        ? std::string("Phone")
                                        : std::string("Tablet");
                         });

} // namespace
