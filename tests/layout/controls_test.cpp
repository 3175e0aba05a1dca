// Every control of every window on every screen the game holds: at least 44 x 44 points, inside
// the screen, clear of every other control; the HUD's propeller button clear of the docks and
// the banner, the score target beside the score bar.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/host/common/HostSetup.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"
#include "tests/support/Level6Board.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

using cbx::Vec2;
using nlohmann::json;

// In points, with x and y at the top left corner and y growing downwards.
struct Rect {
    float x, y, w, h;
    // The comparisons are strict, so rectangles that only touch do not overlap: one from 0 to 44
    // and one from 44 to 88 are clear of each other.
    bool overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// Controls in the dump are already in points, so unlike in pointsOf nothing is scaled.
Rect rectOf(const json& c) { return {c["x"], c["y"], c["w"], c["h"]}; }

// Turns an area in UI units into points. With 0.5 points per unit, an area from 100 to 300 across
// starts at 50 and is 100 wide.
Rect pointsOf(const cbx::Engine& engine, const cbx::UiRectArea& area) {
    const float k = engine.uiScreen().pointsPerUnit;
    return {area.min.x * k, area.min.y * k, (area.max.x - area.min.x) * k,
            (area.max.y - area.min.y) * k};
}

// Ends with a newline, so that the cases can append further commands to it.
std::string failedBoard() {
    return "prefs level=6 coin=500\nstart\n" + testsupport::level6QuietPuts() + "wait 4\n";
}

// One way to each window, and the controls it must offer.
struct WindowCase {
    // Also the key looked up under "windows" in the dump, except for "hud", which is not looked up
    // there.
    const char* name;
    std::string script;
    // Controls that must be present. Others may appear too, and they are held to the same size and
    // overlap rules.
    std::vector<std::string> controls;
};

const std::vector<WindowCase>& windowCases() {
    // Built once, on the first call, and shared by all tests. The hud case must stay first,
    // because the HUD test takes its script with front().
    static const std::vector<WindowCase> cases = {
        {"hud",
         "prefs level=4 coin=500\nstart\nwait 1.5\n",
         {"settings", "shop-open", "propeller", "target"}},
        {"settings",
         "prefs level=4\nstart\nwait 1\npress settings\n",
         {"music", "sound", "vibration", "restore", "settings-close"}},
        {"levelWon",
         "prefs level=4\nstart\nwait 1\ndebug-score 140\nwait 2.5\n",
         {"multiplier", "no-thanks", "next"}},
        {"levelFailed", failedBoard(), {"continue-coins", "continue-ad", "decline"}},
        {"levelFailedSecond", failedBoard() + "press decline\nwait 1\n", {"retry"}},
        {"adCard", failedBoard() + "press continue-ad\nwait 0.5\n", {"ad-close"}},
        {"shop",
         "prefs level=4\nstart\nwait 1\npress shop-open\nwait 1\n",
         {"buy-500", "buy-1k", "buy-5k", "buy-10k", "shop-close"}},
        {"storeCard",
         "prefs level=4\nstart\nwait 1\npress shop-open\nwait 1\npress buy-500\nwait 0.5\n",
         {"store-approve", "store-cancel"}},
        {"bought",
         "prefs level=4\nstart\nwait 1\npress shop-open\nwait 1\npress buy-500\nwait 0.5\n"
         "store approve\nwait 0.5\n",
         {"bought-close"}},
        {"claim", "prefs level=3\nstart\nwait 2.5\n", {"claim"}},
        {"review",
         "prefs level=3\nstart\nwait 2.5\npress claim\nwait 1\ndebug-score 120\nwait 2.5\n"
         "press no-thanks\nwait 1\n",
         {"review-rate", "review-close"}},
    };
    return cases;
}

struct ScreenCase {
    const char* name;
    // For the wide window this is the size of the letterboxed area, not of the window: 1080 * 9 /
    // 16 = 607.5 points across by 1080 down.
    Vec2 points;
};

// The phones and the tablet in points; the desktop window, and a wide one as the desktop host
// letterboxes it.
const ScreenCase kScreens[] = {
    {"320x568", {320, 568}},
    {"360x640", {360, 640}},
    {"390x844", {390, 844}},
    {"430x932", {430, 932}},
    {"768x1024", {768, 1024}},
    {"1024x768", {1024, 768}},
    {"desktop540x960", {540, 960}},
    {"wide1920x1080", cbx::letterbox({1920, 1080}, 9.0f / 16.0f).max -
                          cbx::letterbox({1920, 1080}, 9.0f / 16.0f).min},
};

class ScreenLayout : public ::testing::TestWithParam<ScreenCase> {
  protected:
    // Starts a new game on this test's screen and runs the script in it, so each window case
    // begins from nothing. It returns void because the ASSERT macros need that.
    void open(const std::string& text) {
        cbx::EngineConfig config;
        config.prefs = std::make_shared<cbx::MemoryPrefStore>();
        config.seed = 3;
        config.screenSize = GetParam().points;
        // Services and scenes go in before the script runs, since the script's first commands
        // already start the game.
        engine = std::make_unique<cbx::Engine>(std::move(config));
        cbx::host::installServices(*engine);
        cbx::scene::registerScenes(*engine);
        cbx::tools::ScriptRunner runner;
        cbx::tools::registerGameCommands(runner);
        std::istringstream in(text);
        std::ostringstream out, err;
        ASSERT_EQ(runner.run(in, *engine, out, err), 0) << err.str();
    }

    // Gives a single point as a rectangle of zero size, so callers should read only x and y.
    Rect screenPointsOf(cbx::Vec3 world) const {
        const cbx::Camera* camera = cbx::Camera::main(*engine);
        const Vec2 p = camera->worldToScreenPoint(world, engine->screenSize());
        return {p.x, p.y, 0.0f, 0.0f};
    }

    // The box a dock container covers on the screen.
    Rect containerOnScreen(const cbx::Object& container) const {
        // Projects two opposite corners of a cube 0.9 units wide around the container's centre.
        // min and abs then give a proper rectangle whichever corner lands further left or higher.
        const cbx::Vec3 c = container.position();
        const Rect a = screenPointsOf(c + cbx::Vec3(-0.45f, 0.45f, 0.45f));
        const Rect b = screenPointsOf(c + cbx::Vec3(0.45f, -0.45f, -0.45f));
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }

    // Replaced by each call to open, so references into an earlier game must not be kept.
    std::unique_ptr<cbx::Engine> engine;
};

TEST_P(ScreenLayout, EveryWindowsControlsAreLargeOnScreenAndApart) {
    const Vec2 screen = GetParam().points;
    for (const WindowCase& w : windowCases()) {
        SCOPED_TRACE(w.name);
        open(w.script);
        // The state goes through text into the JSON type this test works with.
        const json state = json::parse(cbx::scene::dumpState(*engine).dump());
        if (std::string(w.name) != "hud") {
            ASSERT_EQ(state["windows"][w.name], true);
        }
        const json& controls = state["controls"];
        std::vector<std::string> names;
        for (const json& c : controls)
            names.push_back(c["name"]);
        for (const std::string& want : w.controls)
            EXPECT_NE(std::find(names.begin(), names.end(), want), names.end())
                << want << " cannot be pressed; controls: " << controls.dump();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const Rect r = rectOf(controls[i]);
            const std::string name = controls[i]["name"];
            // The thousandth of a point allows for rounding when sizes are scaled from UI units to
            // points.
            EXPECT_GE(r.w, 44.0f - 1e-3f) << name;
            EXPECT_GE(r.h, 44.0f - 1e-3f) << name;
            EXPECT_GE(r.x, 0.0f) << name;
            EXPECT_GE(r.y, 0.0f) << name;
            EXPECT_LE(r.x + r.w, screen.x + 1e-3f) << name;
            EXPECT_LE(r.y + r.h, screen.y + 1e-3f) << name;
            // Starts at i + 1 so that each pair is tested once and no control is compared with
            // itself, which would count as an overlap.
            for (std::size_t k = i + 1; k < controls.size(); ++k)
                EXPECT_FALSE(r.overlaps(rectOf(controls[k])))
                    << name << " overlaps " << controls[k]["name"];
        }
    }
}

TEST_P(ScreenLayout, HudLeavesTheBoardDocksAndTargetClear) {
    open(windowCases().front().script);
    const json state = json::parse(cbx::scene::dumpState(*engine).dump());
    // Starts at zero size, so the width check after the loop fails when the HUD shows no propeller
    // button.
    Rect propeller{};
    for (const json& c : state["controls"])
        if (c["name"] == "propeller")
            propeller = rectOf(c);
    ASSERT_GT(propeller.w, 0.0f);

    // The docks are above the propeller button, the banner below it.
    for (const json& c : state["containers"]) {
        // Skips containers that do not stand in a dock: only a place name starting with "dock",
        // such as "dock0", gives position 0.
        if (std::string(c["where"]).rfind("dock", 0) != 0)
            continue;
        const Rect box = containerOnScreen(*engine->find(c["name"].get<std::string>()));
        EXPECT_FALSE(box.overlaps(propeller)) << c["name"] << " lies under the propeller button";
    }
    // The banner may be out of view now; its place is kept for it all the same.
    for (const auto& object : engine->objects()) {
        if (object->name == "banner") {
            EXPECT_FALSE(pointsOf(*engine, object->get<cbx::UIRect>()->area()).overlaps(propeller))
                << "the propeller button lies on the banner";
        }
    }

    // Every cell is on the screen, below the top row of controls and above the propeller.
    // On a screen on its side the board stands beside the HUD's column instead, right of it.
    const bool side = GetParam().points.x > GetParam().points.y;
    // The lowest bottom edge and the furthest right edge among the controls. The propeller is left
    // out because it stands below the board, and the target does not count towards the column's
    // width.
    float controlsBottom = 0.0f, columnRight = 0.0f;
    for (const json& c : state["controls"])
        if (c["name"] != "propeller") {
            controlsBottom = std::max(controlsBottom, rectOf(c).y + rectOf(c).h);
            if (c["name"] != "target")
                columnRight = std::max(columnRight, rectOf(c).x + rectOf(c).w);
        }
    // With the controls beside the board there is no top row to stay below, so only the screen's
    // top edge still limits the cells.
    if (side)
        controlsBottom = 0.0f;
    for (int i = 0; i < 20; ++i) {
        const cbx::ObjectRef cell = engine->find("cell " + std::to_string(i));
        ASSERT_TRUE(cell);
        // This is the cell's centre, so the limits below hold for the centres and not for the
        // cells' edges.
        const Rect at = screenPointsOf(cell->position());
        EXPECT_GT(at.y, controlsBottom) << "cell " << i << " under the top row";
        EXPECT_LT(at.y, propeller.y) << "cell " << i << " under the propeller row";
        EXPECT_GT(at.x, side ? columnRight : 0.0f);
        EXPECT_LT(at.x, GetParam().points.x);
    }

    // The target sphere stands at the left end of the score bar, clear of "Level N".
    const cbx::ObjectRef target = engine->find("targetImg");
    const cbx::ObjectRef bar = engine->find("scoreBarBack");
    const cbx::ObjectRef level = engine->find("levelTextBanner");
    ASSERT_TRUE(target && bar && level);
    const Rect centre = screenPointsOf(target->position());
    // Half a unit to the right of the centre is taken as the sphere's edge. The distance between
    // the two projected points is then its radius in points on this screen.
    const Rect edge = screenPointsOf(target->position() + cbx::Vec3(0.5f, 0.0f, 0.0f));
    const float radius = edge.x - centre.x;
    const Rect sphere{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
    const Rect barRect = pointsOf(*engine, bar->get<cbx::UIRect>()->area());
    EXPECT_FALSE(sphere.overlaps(pointsOf(*engine, level->get<cbx::UIRect>()->area())));
    // Together with the checks below this fixes where the bar starts. For a sphere centred at 60
    // with radius 15, the right edge is 75, so the bar must start from 75 up to just under 105,
    // with the sphere's centre between its top and bottom.
    EXPECT_FALSE(sphere.overlaps(barRect));
    EXPECT_GT(barRect.x, centre.x);
    EXPECT_LT(barRect.x - (sphere.x + sphere.w), 30.0f) << "the bar does not start beside it";
    EXPECT_GT(centre.y, barRect.y);
    EXPECT_LT(centre.y, barRect.y + barRect.h);
}

TEST_P(ScreenLayout, AWindowSlidOutOfViewCannotBePressed) {
    // As the level starts the shop page lies below the screen, however tall the screen is.
    open("prefs level=2\nstart\nwait 0.05\n");
    const json state = json::parse(cbx::scene::dumpState(*engine).dump());
    std::vector<std::string> names;
    for (const json& c : state["controls"])
        names.push_back(c["name"]);
    // Compares the whole list, order included, so a shop control such as "buy-500" showing up here
    // fails the test. There is no propeller at level 2 either, while the hud case at level 4
    // requires one.
    EXPECT_EQ(names, (std::vector<std::string>{"settings", "shop-open", "target"}));
}

// Runs the three tests on each of the eight screens. The screen names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
