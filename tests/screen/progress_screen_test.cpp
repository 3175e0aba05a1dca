// The moments of progress on four screens (a phone, a small phone, a tablet upright and on its
// side): the one-time card, the win's burst, praise and flying coins, the won window's stars,
// the level road between levels and over a level, and the next board's fade. Each is drawn to
// build/<preset>/screenshots/<screen>/<moment>.png and its pixels held against what it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/host/desktop/Window.h"
#include "platform/render/ImageFile.h"
#include "scene/Scenes.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

using cbx::Vec2;
using cbx::render::Image;

// Plays the game by script on four screen sizes and holds the drawn pixels against the live
// objects. A test first fills `after` with a check for each moment and then calls play. Each
// `shot` line draws its moment, keeps the image in `shots` and runs the check at once, while the
// objects still stand as drawn. The checks turn interface rectangles into pixels and compare
// sampled colours there. Some also read an earlier shot, so the order of the script lines matters.
constexpr float kPixelsPerPoint = 2.0f;

struct Rgb {
    float r = 0, g = 0, b = 0;
};
// Sums the channel differences, from 0 to 3: a limit of 0.2 allows 0.2 in one channel alone or
// less than 0.07 in all three.
float distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
// Drops the alpha, so a see-through colour is compared as if it were opaque.
Rgb rgb(const glm::vec4& c) { return {c.r, c.g, c.b}; }

// The name is both the folder of the shots and the source of the test's name; the size is in
// points, not pixels.
struct Screen {
    const char* name;
    Vec2 points;
};

// googletest builds a new fixture for every test on every screen, so the store, the shots and the
// checks start empty each time.
class ProgressScreen : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        if (!cbx::desktop::displayAvailable())
            GTEST_SKIP() << "no display: run under xvfb-run (ctest does when it is installed)";
        std::string error;
        // The window's size does not matter: it lends its renderer, and shot draws to an image of
        // the engine's screen size.
        ASSERT_TRUE(window.open(200, 200, "Colorbox progress test", error)) << error;
        dir = std::filesystem::path(COLORBOX_BUILD_DIR) / "screenshots" / GetParam().name;
        std::filesystem::create_directories(dir);
        cbx::EngineConfig config;
        config.prefs = prefs;
        config.seed = 3;
        // 390 x 844 points become a screen of 780 x 1688 pixels.
        config.screenSize = GetParam().points * kPixelsPerPoint;
        config.pixelsPerPoint = kPixelsPerPoint;
        engine = std::make_unique<cbx::Engine>(std::move(config));
        cbx::scene::registerScenes(*engine);
    }

    // A fresh game played by script lines; `shot MOMENT` draws the moment into `shots` (and
    // its file) for the test to look at afterwards.
    void play(const std::string& text) {
        cbx::tools::ScriptRunner runner;
        cbx::tools::registerGameCommands(runner);
        runner.addCommand(
            "shot", {true,
                     [this](cbx::tools::ScriptContext&, const std::vector<std::string>& args) {
                         // Stored before the check runs, because the check reads the image from
                         // `shots`.
                         shots[args.at(0)] = shot(args.at(0));
                         // A moment without an entry gets an empty function here, and calling that
                         // throws. A moment with nothing to check therefore still needs an empty
                         // lambda. A fatal assertion inside a check leaves only that check, and
                         // the script plays on.
                         after[args.at(0)]();
                     },
                     "MOMENT  draw the moment"});
        std::istringstream in(text);
        std::ostringstream out, err;
        ASSERT_EQ(runner.run(in, *engine, out, err), 0) << err.str();
    }

    // The file is named after the moment alone and the folder after the screen, so a moment name
    // used by two tests would overwrite the first picture.
    Image shot(const std::string& moment) {
        const Vec2 size = engine->screenSize();
        Image image = window.renderer().renderToImage(*engine, static_cast<int>(size.x),
                                                      static_cast<int>(size.y));
        EXPECT_FALSE(image.rgba.empty()) << moment << ": nothing was drawn";
        EXPECT_TRUE(cbx::render::writePng((dir / (moment + ".png")).string(), image));
        return image;
    }

    // Clamps like an edge: a point off the image reads the nearest pixel on its border, so a
    // sample never leaves the buffer of an image that has pixels.
    static Rgb at(const Image& image, float fx, float fy) {
        const int x = std::clamp(static_cast<int>(fx), 0, image.width - 1);
        const int y = std::clamp(static_cast<int>(fy), 0, image.height - 1);
        const std::uint8_t* c = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
    }

    // Pixels of the whole image within 0.2 of `colour`.
    static int count(const Image& image, Rgb colour) {
        int n = 0;
        // Looks at every second pixel both ways, so the result is about a quarter of the true
        // number: on 780 x 1688 it tests 390 * 844 points.
        for (int y = 0; y < image.height; y += 2)
            for (int x = 0; x < image.width; x += 2)
                n += distance(at(image, x, y), colour) < 0.2f ? 1 : 0;
        return n;
    }

    // Passes over hidden objects of the same name and gives the first active one, or null when
    // none is shown, so callers assert before using it.
    cbx::Object* shownObject(const std::string& name) {
        for (const auto& object : engine->objects())
            if (object->name == name && object->activeInHierarchy())
                return object.get();
        return nullptr;
    }

    // The rectangle of an object on the screen, in pixels.
    cbx::UiRectArea pixels(const cbx::Object& object) {
        const cbx::UiRectArea area = object.get<cbx::UIRect>()->area();
        // One factor serves both axes. At 2 pixels a unit, an area from 10 to 30 covers pixels 20
        // to 60. The object must have a UIRect.
        const float toPixels = engine->uiScreen().pixelsPerUnit;
        return {area.min * toPixels, area.max * toPixels};
    }

    // A panel: its rim at both sides and its plate inside; on the screen whole.
    void expectPanel(const Image& image, const std::string& name) {
        SCOPED_TRACE("panel " + name);
        cbx::Object* panel = shownObject(name);
        ASSERT_NE(panel, nullptr);
        const cbx::UiRectArea box = pixels(*panel);
        // One pixel of slack on each side allows for rounding.
        EXPECT_GE(box.min.x, -1.0f);
        EXPECT_GE(box.min.y, -1.0f);
        EXPECT_LE(box.max.x, image.width + 1.0f);
        EXPECT_LE(box.max.y, image.height + 1.0f);
        const float unit = engine->uiScreen().pixelsPerUnit;
        // Halfway up the panel, where the samples keep clear of its corners.
        const float y = (box.min.y + box.max.y) * 0.5f;
        const Rgb rim = rgb(panel->get<cbx::UIImage>()->color);
        const Rgb plate = rgb(panel->child("panelBody")->get<cbx::UIImage>()->color);
        // Four units in from each side must lie on the rim, and 20 units in from the left on the
        // plate. A rim thinner than 4 units or wider than 20 would fail here.
        for (float x : {box.min.x + 4.0f * unit, box.max.x - 4.0f * unit})
            EXPECT_LT(distance(at(image, x, y), rim), 0.2f) << "no rim at x " << x;
        EXPECT_LT(distance(at(image, box.min.x + 20.0f * unit, y), plate), 0.2f);
    }

    // A button: on the screen, mostly in its plate's colour.
    void expectButton(const Image& image, const std::string& id) {
        SCOPED_TRACE("button " + id);
        // Looked up by the button's id, not by an object's name as in shownObject.
        cbx::UIButton* button = engine->ui().button(id);
        ASSERT_NE(button, nullptr);
        const cbx::UiRectArea box = pixels(button->object());
        const Rgb want = rgb(button->object().get<cbx::UIImage>()->color);
        // 44 points are 88 pixels, less one for rounding. Only the width is measured.
        EXPECT_GE(box.max.x - box.min.x, 44.0f * kPixelsPerPoint - 1.0f);
        int inPlate = 0, n = 0;
        // Leaves out the top and bottom fifth, and 4 pixels at each side, to keep off the edges: a
        // button 100 pixels high is sampled from row 20 to row 80.
        for (float y = box.min.y + (box.max.y - box.min.y) * 0.2f;
             y < box.max.y - (box.max.y - box.min.y) * 0.2f; y += 2)
            for (float x = box.min.x + 4; x < box.max.x - 4; x += 2, ++n)
                inPlate += distance(at(image, x, y), want) < 0.25f ? 1 : 0;
        // A third is enough because a label or picture may cover much of the plate.
        EXPECT_GT(inPlate, n / 3) << inPlate << " of " << n << " pixels in its colour";
    }

    std::shared_ptr<cbx::MemoryPrefStore> prefs = std::make_shared<cbx::MemoryPrefStore>();
    cbx::desktop::Window window;
    std::unique_ptr<cbx::Engine> engine;
    // A check may hold a reference to an image here, since adding entries to a map does not move
    // the others.
    std::map<std::string, Image> shots;
    // What to look at as a moment is drawn, while the game stands at it.
    std::map<std::string, std::function<void()>> after;
    std::filesystem::path dir;
};

// This and kCoin are only 0.07 apart, inside the limits used with them, so those checks cannot
// tell one from the other.
constexpr Rgb kGold{1.0f, 0.8f, 0.15f};
constexpr Rgb kCoin{1.0f, 0.82f, 0.2f};

// No intro keys are set in the store, unlike in the tests below, so the cards still come up.
TEST_P(ProgressScreen, TheFirstCardOfANewThing) {
    after["intro-card"] = [this] {
        const Image& card = shots["intro-card"];
        expectPanel(card, "introPanel");
        expectButton(card, "intro-close");
        // The two-colour box: its light walls where the picture is.
        cbx::Object* picture = nullptr;
        // Other objects may carry the same name, so the parent must be the card's panel.
        for (const auto& o : engine->objects())
            if (o->name == "thingPicture" && o->activeInHierarchy() && o->parent() &&
                o->parent()->name == "introPanel")
                picture = o.get();
        ASSERT_NE(picture, nullptr);
        const cbx::UiRectArea box = pixels(*picture);
        // The sample sits 15% in from the left at half height: for a picture 200 pixels wide that
        // starts at 100, x is 130.
        EXPECT_LT(distance(at(card, box.min.x + (box.max.x - box.min.x) * 0.15f,
                              (box.min.y + box.max.y) * 0.5f),
                           {0.86f, 0.88f, 0.93f}),
                  0.2f);
    };
    after["intro-card-second"] = [this] { expectPanel(shots["intro-card-second"], "introPanel"); };
    play("prefs level=2\nstart\nwait 0.5\nshot intro-card\npress intro-close\n"
         "shot intro-card-second\n");
}

TEST_P(ProgressScreen, AWinThatCelebratesAndItsStars) {
    // Nothing to check yet, but play calls this entry, and the shot is the baseline for the coins.
    after["win-before"] = [] {};
    after["win-burst"] = [this] {
        cbx::Object* praise = shownObject("praise");
        ASSERT_NE(praise, nullptr);
        const cbx::UiRectArea words = pixels(*praise);
        int gold = 0;
        // Steps of two pixels again, so 200 hits stand for about 800 gold pixels.
        for (float y = words.min.y; y < words.max.y; y += 2)
            for (float x = words.min.x; x < words.max.x; x += 2)
                gold += distance(at(shots["win-burst"], x, y), kCoin) < 0.25f ? 1 : 0;
        EXPECT_GT(gold, 200) << "no praise written";
    };
    after["win-coins"] = [this] {
        // The screen may show this colour before the win, so only the rise counts: with 500 hits
        // before, more than 800 are needed.
        EXPECT_GT(count(shots["win-coins"], kCoin), count(shots["win-before"], kCoin) + 300)
            << "no coins in flight";
    };
    after["won-two-stars"] = [this] {
        const Image& won = shots["won-two-stars"];
        expectPanel(won, "levelWonPanel");
        expectButton(won, "next");
        int lit = 0, dim = 0;
        for (const auto& o : engine->objects()) {
            if (o->name != "star" || !o->activeInHierarchy())
                continue;
            const cbx::UiRectArea box = pixels(*o);
            // A star's middle decides it: gold adds to lit, anything else to dim. The two totals
            // below thus also demand exactly three shown stars.
            const Rgb middle =
                at(won, (box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f);
            (distance(middle, kGold) < 0.2f ? lit : dim)++;
        }
        EXPECT_EQ(lit, 2);
        EXPECT_EQ(dim, 1);
    };
    // One propeller sent: two stars.
    play("prefs introTwoColor=1 introStartBox=1 introPadlock=1 level=4 coin=300\nstart\n"
         "wait 1.5\npress propeller\nwait 4\nshot win-before\ndebug-score 140\nwait 0.25\n"
         "shot win-burst\nwait 0.6\nshot win-coins\nwait 1.2\nshot won-two-stars\n");
}

TEST_P(ProgressScreen, TheRoadBetweenLevelsAndOverOne) {
    after["road-between"] = [this] {
        const Image& between = shots["road-between"];
        expectPanel(between, "roadPanel");
        expectButton(between, "road-play");
        // The level to play is the one gold stop.
        int goldStops = 0;
        for (const auto& o : engine->objects()) {
            if (o->name != "roadStop" || !o->activeInHierarchy())
                continue;
            const cbx::UiRectArea box = pixels(*o);
            // Sampled a fifth of the way in, away from whatever is drawn in the middle of the
            // stop: a stop 50 pixels wide at 100 is read at 110.
            const Rgb side = at(between, box.min.x + (box.max.x - box.min.x) * 0.2f,
                                (box.min.y + box.max.y) * 0.5f);
            goldStops += distance(side, {1.0f, 0.8f, 0.2f}) < 0.25f ? 1 : 0;
        }
        EXPECT_EQ(goldStops, 1);
    };
    // Empty because this picture is judged only later, beside board-in.
    after["board-fade"] = [] {};
    after["board-in"] = [this] {
        const Image &fading = shots["board-fade"], &board = shots["board-in"];
        float darkSum = 0, lightSum = 0;
        // Takes the middle half of the height, at every eighth pixel. Both images are read at the
        // same points, so the sums can be compared directly.
        for (int y = fading.height / 4; y < fading.height * 3 / 4; y += 8)
            for (int x = 0; x < fading.width; x += 8) {
                const Rgb a = at(fading, x, y), b = at(board, x, y);
                darkSum += a.r + a.g + a.b;
                lightSum += b.r + b.g + b.b;
            }
        // The shot taken early in the fade must hold less than 60% of the light of the one taken
        // half a second later.
        EXPECT_LT(darkSum, lightSum * 0.6f) << "the next board did not come in from a fade";
    };
    // Opened from a running level, the road is left by road-close; between levels the button
    // checked is road-play.
    after["road-over-level"] = [this] {
        expectPanel(shots["road-over-level"], "roadPanel");
        expectButton(shots["road-over-level"], "road-close");
    };
    play("prefs introTwoColor=1 introStartBox=1 introPadlock=1 introAdCell=1 stars3=2 level=4\n"
         "start\nwait 1\ndebug-score 140\nwait 3\npress next\nshot road-between\n"
         "press road-play\nwait 0.05\nshot board-fade\nwait 0.5\nshot board-in\npress road\n"
         "shot road-over-level\n");
}

INSTANTIATE_TEST_SUITE_P(Screens, ProgressScreen,
                         ::testing::Values(Screen{"390x844", {390.0f, 844.0f}},
                                           Screen{"320x568", {320.0f, 568.0f}},
                                           Screen{"768x1024", {768.0f, 1024.0f}},
                                           Screen{"1024x768", {1024.0f, 768.0f}}),
                         [](const auto& info) {
                             // "390x844" becomes "Screen390_844". Test names may hold only
                             // letters, digits and underscores, so a new screen's name must keep
                             // to these.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), 'x', '_');
                             return "Screen" + name;
                         });

} // namespace
