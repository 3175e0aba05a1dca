/*
 * Plays a script in a fresh engine, draws chosen moments to images and checks the pixels against
 * what the engine says is on the screen. Once the window and the picture folder are ready, the
 * script's commands run frames, take a picture and pass it straight to the checks named in their
 * arguments. Those checks read positions and colours from the live engine, so a picture must be
 * checked before another frame runs. Controls are given in points, interface rectangles in
 * interface units and pictures in pixels, so each check converts to one unit before it compares.
 */
#include "tests/screen/MomentsFixture.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "scene/PointerPlay.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace screentest {

using cbx::Vec2;
using cbx::Vec3;

// Adds the three channel differences, so with channels from 0 to 1 the result runs from 0 to 3. A
// limit of 0.25 allows one channel to be off by almost 0.25, or all three by about 0.08.
float distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The contrast ratio of WCAG: the same whichever colour comes first, 1 for equal colours and (1 +
// 0.05) / (0 + 0.05) = 21 for white on black.
float contrastRatio(Rgb a, Rgb b) {
    // Luminance is a weighted sum of light, so the sRGB curve must be undone for each channel
    // before the weights apply.
    auto linear = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    auto luminance = [&](Rgb c) {
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A point outside the picture reads the nearest edge pixel, which lets callers probe past the
// border. The picture must have at least one pixel.
Rgb pixelAt(const cbx::render::Image& image, int x, int y) {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    // Four bytes per pixel, rows from the top without padding; the widening comes before the
    // multiplication so that the index is not computed in int. Alpha is ignored.
    const std::uint8_t* c = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
}

// Samples every second pixel both ways, about a quarter of the rectangle, with max left out. Parts
// beyond the picture count as repeats of its edge pixels.
Rgb meanOver(const cbx::render::Image& image, Vec2 min, Vec2 max) {
    Rgb sum;
    int n = 0;
    for (int y = static_cast<int>(min.y); y < max.y; y += 2)
        for (int x = static_cast<int>(min.x); x < max.x; x += 2) {
            const Rgb c = pixelAt(image, x, y);
            sum.r += c.r, sum.g += c.g, sum.b += c.b;
            ++n;
        }
    // An empty or inverted rectangle takes no samples; the count of 1 avoids dividing by zero.
    n = std::max(n, 1);
    return {sum.r / n, sum.g / n, sum.b / n};
}

namespace {

// Returns the first match in the engine's order, or null. The engine keeps ownership, so the
// pointer is for use at once and not for keeping.
cbx::Object* activeNamed(cbx::Engine& engine, const std::string& name) {
    for (const auto& object : engine.objects())
        if (object->name == name && object->activeInHierarchy())
            return object.get();
    return nullptr;
}

// Rectangles must intrude on each other by more than the slack on both axes. With slack 1, spans 0
// to 10 and 9.5 to 20 do not overlap, since 9.5 + 1 is not below 10. The slack is in the
// rectangles' own unit.
bool overlap(const cbx::UiRectArea& a, const cbx::UiRectArea& b, float slack) {
    return a.min.x + slack < b.max.x && b.min.x + slack < a.max.x && a.min.y + slack < b.max.y &&
           b.min.y + slack < a.max.y;
}

// The board's rectangle on the screen, in pixels: the ground's corners as the camera sees them.
cbx::UiRectArea boardOnScreen(cbx::Engine& engine) {
    cbx::Object* ground = activeNamed(engine, "ground");
    const cbx::Camera* camera = cbx::Camera::main(engine);
    if (!ground || !camera)
        return {};
    const Vec3 at = ground->position();
    // Half the local scale serves as the half extents, so this holds for an unrotated ground of
    // unit size whose parents do not scale it.
    const Vec3 half = Vec3(ground->localScale) * 0.5f;
    // Starts inside out, so the first projected corner replaces both ends.
    cbx::UiRectArea out{Vec2(1e9f), Vec2(-1e9f)};
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            // Projects the four corners of the top face; the result is the upright box around
            // them, whatever shape the projection has.
            const Vec2 p = camera->worldToScreenPoint(at + Vec3(sx * half.x, half.y, sz * half.z),
                                                      engine.screenSize());
            out.min = glm::min(out.min, p);
            out.max = glm::max(out.max, p);
        }
    return out;
}

} // namespace

void MomentsScreen::SetUp() {
    // Skipping returns from here before a window is opened, and the test body does not run.
    if (!cbx::desktop::displayAvailable())
        GTEST_SKIP() << "no display: run under xvfb-run (ctest does when it is installed)";
    std::string error;
    ASSERT_TRUE(window.open(200, 200, "Colorbox moments test", error)) << error;
    dir = std::filesystem::path(COLORBOX_BUILD_DIR) / "screenshots" / GetParam().name;
    std::filesystem::create_directories(dir);
}

void MomentsScreen::play(const std::string& text) {
    cbx::EngineConfig config;
    // A new store in memory for each play, together with the fixed seed below, keeps one run's
    // saved values out of the next.
    config.prefs = std::make_shared<cbx::MemoryPrefStore>();
    config.seed = 3;
    config.screenSize = GetParam().points * kPixelsPerPoint;
    config.pixelsPerPoint = kPixelsPerPoint;
    engine = std::make_unique<cbx::Engine>(std::move(config));
    cbx::scene::registerScenes(*engine);
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    runner.addCommand("shot",
                      {true,
                       [this](cbx::tools::ScriptContext&, const std::vector<std::string>& args) {
                           check(shot(args.at(0)), args);
                       },
                       "MOMENT [panel=NAME] [topbar] [board] [CONTROL ...]  draw and check"});
    // The callback runs one frame each time dragDock calls it. The picture is taken on the tenth
    // call, in the middle of the drag, so the drag has to last that long for a check to happen.
    runner.addCommand(
        "drag-shot", {true,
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
    // A script that fails to run ends play here, with the runner's error text as the message.
    ASSERT_EQ(runner.run(in, *engine, out, err), 0) << err.str();
}

// The first argument names the moment and the rest choose checks; a word that is not an option is
// taken as the name of a control that must be present.
void MomentsScreen::check(const cbx::render::Image& image, const std::vector<std::string>& args) {
    SCOPED_TRACE(std::string(GetParam().name) + " " + args.at(0));
    std::vector<std::string> controls;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].rfind("panel=", 0) == 0)
            expectPanel(image, args[i].substr(6));
        else if (args[i] == "topbar")
            expectTopBar(image);
        else if (args[i] == "board")
            expectBoard(image);
        else
            controls.push_back(args[i]);
    }
    // Runs even when no control is named, because it also tests the layout of every control in the
    // state.
    expectControls(image, args.at(0), controls);
}

// Draws at the engine's own screen size, so engine pixel positions index the picture directly. The
// PNG is written before the checks run, so a failing moment still leaves its picture.
cbx::render::Image MomentsScreen::shot(const std::string& moment) {
    const Vec2 size = engine->screenSize();
    cbx::render::Image image = window.renderer().renderToImage(*engine, static_cast<int>(size.x),
                                                               static_cast<int>(size.y));
    EXPECT_FALSE(image.rgba.empty()) << moment << ": nothing was drawn";
    EXPECT_TRUE(cbx::render::writePng((dir / (moment + ".png")).string(), image));
    return image;
}

// Every control of the state line: drawn at its place, on screen, at least 44 points, standing
// out from the ring around it, clear of every other control; a plate mostly in its own colour.
void MomentsScreen::expectControls(const cbx::render::Image& image, const std::string& moment,
                                   const std::vector<std::string>& expected) {
    const cbx::Json state = cbx::scene::dumpState(*engine);
    std::vector<std::string> names;
    std::vector<cbx::UiRectArea> areas;
    for (const cbx::Json& control : state["controls"].items()) {
        const std::string name = control["name"].asString();
        SCOPED_TRACE(moment + ": control " + name);
        const Vec2 min{static_cast<float>(control["x"].asReal()) * kPixelsPerPoint,
                       static_cast<float>(control["y"].asReal()) * kPixelsPerPoint};
        const Vec2 size{static_cast<float>(control["w"].asReal()) * kPixelsPerPoint,
                        static_cast<float>(control["h"].asReal()) * kPixelsPerPoint};
        // Compares only with the controls already listed and adds this one afterwards, so each
        // pair is tested once and none against itself.
        for (std::size_t i = 0; i < areas.size(); ++i)
            EXPECT_FALSE(overlap(areas[i], {min, min + size}, 1.0f)) << "it overlaps " << names[i];
        names.push_back(name);
        areas.push_back({min, min + size});
        EXPECT_GE(size.x, 44.0f * kPixelsPerPoint - 1.0f);
        EXPECT_GE(size.y, 44.0f * kPixelsPerPoint - 1.0f);
        EXPECT_GE(min.x, -1.0f);
        EXPECT_GE(min.y, -1.0f);
        EXPECT_LE(min.x + size.x, image.width + 1.0f);
        EXPECT_LE(min.y + size.y, image.height + 1.0f);
        // Trims a fifth from each side: a control 100 pixels wide is sampled from 20 to 80, away
        // from its edges and corners.
        const Vec2 inset = size * 0.2f;
        const Rgb inside = meanOver(image, min + inset, min + size - inset);
        // The ring just outside the control, left and right of it.
        const Vec2 ring = size * 0.15f + 6.0f;
        // For a control 100 pixels wide the ring is 21, so this strip runs from 21 to 3 pixels
        // left of it. The gap of 3 keeps the control's soft edge out of the mean.
        const Rgb left = meanOver(image, {min.x - ring.x, min.y}, {min.x - 3.0f, min.y + size.y});
        const Rgb right = meanOver(image, {min.x + size.x + 3.0f, min.y},
                                   {min.x + size.x + ring.x, min.y + size.y});
        // One differing side is enough, as a neighbour of similar colour may stand on the other.
        EXPECT_GT(std::max(distance(inside, left), distance(inside, right)), 0.12f)
            << "nothing stands out where the control should be";
        cbx::UIButton* button = engine->ui().button(name);
        ASSERT_NE(button, nullptr);
        const auto* plate = button->object().get<cbx::UIImage>();
        if (!plate || plate->picture != "buttonPlate")
            continue;
        const Rgb want{plate->color.r, plate->color.g, plate->color.b};
        int inPlate = 0, n = 0;
        // Rows keep the inset but columns run almost the full width. More than a third of the
        // samples must be near the plate's colour, which leaves room for whatever is drawn on top
        // of it.
        for (int y = static_cast<int>(min.y + inset.y); y < min.y + size.y - inset.y; y += 2)
            for (int x = static_cast<int>(min.x + 4); x < min.x + size.x - 4; x += 2, ++n)
                inPlate += distance(pixelAt(image, x, y), want) < 0.25f ? 1 : 0;
        EXPECT_GT(inPlate, n / 3) << inPlate << " of " << n << " pixels in its colour";
    }
    // Extra controls are allowed; only a missing name fails.
    for (const std::string& name : expected)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << moment << ": " << name << " is not among the controls";
}

// The panel's rim is drawn at its left and right edges and its plate inside them.
void MomentsScreen::expectPanel(const cbx::render::Image& image, const std::string& panelName) {
    SCOPED_TRACE("panel " + panelName);
    cbx::Object* panel = activeNamed(*engine, panelName);
    ASSERT_NE(panel, nullptr);
    const cbx::UiRectArea area = panel->get<cbx::UIRect>()->area();
    // Rectangles from the interface are in its units, and this factor turns them into pixels of
    // the picture.
    const float toPixels = engine->uiScreen().pixelsPerUnit;
    const Vec2 min = area.min * toPixels, max = area.max * toPixels;
    EXPECT_GE(min.x, -1.0f);
    EXPECT_LE(max.x, image.width + 1.0f);
    EXPECT_LE(max.y, image.height + 1.0f);
    const auto* rim = panel->get<cbx::UIImage>();
    const auto* body = panel->child("panelBody")->get<cbx::UIImage>();
    const Rgb rimColour{rim->color.r, rim->color.g, rim->color.b};
    const Rgb bodyColour{body->color.r, body->color.g, body->color.b};
    // Rim and plate are both probed at half height, so nothing else may be drawn over those four
    // points.
    const float y = (min.y + max.y) * 0.5f;
    const float rimInset = 4.0f * toPixels; // the middle of the 8-unit rim
    for (float x : {min.x + rimInset, max.x - rimInset})
        EXPECT_LT(distance(pixelAt(image, static_cast<int>(x), static_cast<int>(y)), rimColour),
                  0.2f)
            << "no rim at x " << x;
    // 20 units in is 12 past the inner side of the 8-unit rim, well onto the plate.
    for (float x : {min.x + 20.0f * toPixels, max.x - 20.0f * toPixels})
        EXPECT_LT(distance(pixelAt(image, static_cast<int>(x), static_cast<int>(y)), bodyColour),
                  0.2f)
            << "no plate at x " << x;
}

// The score bar's empty track stands 3:1 off the ground around it, the score under it is at
// least 17 points, and the target sphere is as tall as it is wide.
void MomentsScreen::expectTopBar(const cbx::render::Image& image) {
    SCOPED_TRACE("top bar");
    const float toPixels = engine->uiScreen().pixelsPerUnit;
    cbx::Object* back = activeNamed(*engine, "scoreBarBack");
    cbx::Object* fill = activeNamed(*engine, "scoreBar");
    ASSERT_TRUE(back && fill);
    const cbx::UiRectArea bar = back->get<cbx::UIRect>()->area();
    const Vec2 min = bar.min * toPixels, max = bar.max * toPixels;
    const float filled = fill->get<cbx::UIImage>()->fillAmount;
    // The track is sampled in the last 15 % of the bar, from 85 % on, so a fill below 80 % leaves
    // it uncovered with a margin.
    ASSERT_LT(filled, 0.8f) << "the track is full: nothing of it is left to see";
    const float x0 = max.x - (max.x - min.x) * 0.15f, x1 = max.x - 4.0f;
    const float h = max.y - min.y;
    // Uses the middle 40 % of the bar's height. For a bar 20 pixels high that trims 6 from top and
    // bottom, and the strip compared with it lies 12 to 4 pixels above the bar.
    const Rgb track = meanOver(image, {x0, min.y + h * 0.3f}, {x1, max.y - h * 0.3f});
    const Rgb above = meanOver(image, {x0, min.y - h * 0.6f}, {x1, min.y - h * 0.2f});
    EXPECT_GE(contrastRatio(track, above), 3.0f) << "the empty track is lost in the ground";

    cbx::Object* text = activeNamed(*engine, "scoreText");
    ASSERT_NE(text, nullptr);
    const float points = text->get<cbx::UIText>()->fontSize * engine->uiScreen().pointsPerUnit;
    EXPECT_GE(points, 17.0f) << "the score text is " << points << " points";
    const cbx::UiRectArea textArea = text->get<cbx::UIRect>()->area();
    const cbx::UiRectArea board = boardOnScreen(*engine);
    EXPECT_FALSE(overlap({textArea.min * toPixels, textArea.max * toPixels}, board, 1.0f))
        << "the score text lies on the board";

    cbx::Object* target = activeNamed(*engine, "targetImg");
    const cbx::Camera* camera = cbx::Camera::main(*engine);
    ASSERT_TRUE(target && camera);
    const Vec2 centre = camera->worldToScreenPoint(target->position(), engine->screenSize());
    // The ground colour is taken at the left border of the screen, level with the target, so that
    // spot must show plain ground.
    const Rgb ground = meanOver(image, {0.0f, centre.y - 2.0f}, {6.0f, centre.y + 2.0f});
    // Walks from the centre one pixel at a time until the colour is close to the ground's, and
    // returns the steps taken. The limit of 2000 is needed because pixelAt repeats the edge pixel,
    // so a walk that leaves the picture might never meet the ground.
    auto reach = [&](Vec2 step) {
        Vec2 p = centre;
        int n = 0;
        while (n < 2000 && distance(pixelAt(image, static_cast<int>(p.x), static_cast<int>(p.y)),
                                    ground) > 0.3f) {
            p += step;
            ++n;
        }
        return static_cast<float>(n);
    };
    const float wide = reach({1, 0}) + reach({-1, 0}), tall = reach({0, 1}) + reach({0, -1});
    EXPECT_GT(wide, 40.0f * kPixelsPerPoint * 0.5f) << "the target is not drawn where it is";
    // With 100 pixels of width, a height of 104 passes and 106 fails. The floor of 1 avoids
    // dividing by zero when no target was found.
    EXPECT_NEAR(tall / std::max(wide, 1.0f), 1.0f, 0.05f)
        << "the target is " << wide << " pixels wide and " << tall << " tall";
}

// The board takes its share of the screen: the camera frames it with the docks below and the
// target above (9.9 units deep for its 5.6 wide), so upright it spans at least 55 % of the width
// (89 % on a 390 x 844 phone, 68 % on 320 x 568, 58 % at 3:4, where the docks share the band of
// the propeller) and on its side, beside the HUD's column, at least 60 % of the height. Either way
// it is drawn where the camera puts it, on the screen, under no control.
void MomentsScreen::expectBoard(const cbx::render::Image& image) {
    SCOPED_TRACE("board");
    const cbx::UiRectArea board = boardOnScreen(*engine);
    const Vec2 size = board.max - board.min;
    const Vec2 screen{static_cast<float>(image.width), static_cast<float>(image.height)};
    // A square screen falls into the second case and is judged by height.
    if (screen.x < screen.y)
        EXPECT_GE(size.x / screen.x, 0.55f) << "the board spans " << size.x << " of " << screen.x;
    else
        EXPECT_GE(size.y / screen.y, 0.6f) << "the board spans " << size.y << " of " << screen.y;
    std::cout << "[ board    ] " << GetParam().name << ": " << size.x / screen.x
              << " of the width, " << size.y / screen.y << " of the height\n";
    EXPECT_GE(board.min.x, -1.0f);
    EXPECT_GE(board.min.y, -1.0f);
    EXPECT_LE(board.max.x, screen.x + 1.0f);
    EXPECT_LE(board.max.y, screen.y + 1.0f);
    // The ground's edge is where the camera puts it: its colour inside, another outside.
    const cbx::Camera* camera = cbx::Camera::main(*engine);
    const Rgb background{camera->background.r, camera->background.g, camera->background.b};
    const float middle = (board.min.y + board.max.y) * 0.5f;
    // 1.2 % of the board's width but at least 3 pixels: 4.8 for a board of 400, and 3 for one of
    // 200, where the share would be only 2.4.
    const float strip = std::max(size.x * 0.012f, 3.0f);
    // Both samples lie between one and two strips inside the board. The right one starts two
    // strips in because sampling goes rightwards from the start.
    for (float edge : {board.min.x + strip, board.max.x - 2.0f * strip}) {
        const Rgb inside = meanOver(image, {edge, middle - 20.0f}, {edge + strip, middle + 20.0f});
        EXPECT_GT(distance(inside, background), 0.06f) << "no board at x " << edge;
    }
    // Here the board is converted to points to match the controls, so the slack of 1 below is a
    // point and not a pixel.
    const float pointsPerPixel = 1.0f / kPixelsPerPoint;
    const cbx::Json state = cbx::scene::dumpState(*engine);
    for (const cbx::Json& control : state["controls"].items()) {
        const Vec2 min{static_cast<float>(control["x"].asReal()),
                       static_cast<float>(control["y"].asReal())};
        const Vec2 csize{static_cast<float>(control["w"].asReal()),
                         static_cast<float>(control["h"].asReal())};
        EXPECT_FALSE(overlap({board.min * pointsPerPixel, board.max * pointsPerPixel},
                             {min, min + csize}, 1.0f))
            << "the board lies under " << control["name"].asString();
    }
}

} // namespace screentest
