// The desktop window draws what a player must see at the start of level 3: the board's cells,
// the three dock containers with their balls in their colours, and the score text. Checked on
// the pixels of a real frame (under a virtual X server), not against a stored picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/host/desktop/Window.h"
#include "platform/render/ImageFile.h"
#include "scene/Progress.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"
#include "tests/support/JsonPrint.h"

using cbx::game::gameControllerScript;

namespace {

using cbx::Vec2;
using cbx::Vec3;

// Opens a real window, plays the level scene in it with a fixed seed and time step, and judges
// what was drawn by sampled colours. SetUp makes the window first and the engine after it, and
// each test then steps both through runFrames. The large test turns object positions into pixels
// with screenOf, reads one screenshot with pixel, and compares colours by distance, luminance or
// chroma. The small one looks at no pixels, only at whether draw reports a drawing.
struct Rgb {
    float r, g, b;
};

// Cuts the point down to whole pixels and clamps it, so a point off the image reads the nearest
// edge pixel. The image must not be empty. On an image 540 wide, the point (10, 2) starts at byte
// (2 * 540 + 10) * 4 = 4360.
Rgb pixel(const cbx::render::Image& image, Vec2 p) {
    const int x = std::clamp(static_cast<int>(p.x), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, image.height - 1);
    const std::uint8_t* c = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
}

float distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
float luminance(Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Chromaticity: colour with its brightness divided out, so lighting does not matter.
Rgb chroma(Rgb c) {
    // The floor keeps a black pixel from dividing by zero. (0.8, 0.4, 0.4) and the same colour at
    // half brightness both come out as (0.5, 0.25, 0.25).
    const float sum = std::max(c.r + c.g + c.b, 1e-3f);
    return {c.r / sum, c.g / sum, c.b / sum};
}

class DesktopScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip or a failed assertion in SetUp keeps googletest from running the test body, which
        // would otherwise use a null engine.
        if (!cbx::desktop::displayAvailable())
            GTEST_SKIP() << "no display: run under xvfb-run (ctest does when it is installed)";
        std::string error;
        ASSERT_TRUE(window.open(540, 960, "Colorbox screen test", error)) << error;
        ASSERT_TRUE(error.empty()) << error;
        auto prefs = std::make_shared<cbx::MemoryPrefStore>();
        // Stored before the scene loads, so that the level starts as number 3; the first test
        // asserts this on the dumped state.
        prefs->setInt("level", 3);
        cbx::scene::markAllIntroduced(*prefs);
        cbx::EngineConfig config;
        config.prefs = prefs;
        config.seed = 3;
        // The size the window really got, which a window manager or a scaled display may make
        // different from the 540 x 960 asked for.
        config.screenSize = window.framebufferSize();
        engine = std::make_unique<cbx::Engine>(std::move(config));
        cbx::scene::registerScenes(*engine);
        window.attach(*engine);
        engine->loadSceneNow("levelScene");
    }

    // Time moves by a fixed 1/60 second a frame, not by the clock: 90 frames are 1.5 seconds of
    // game time however slowly they draw.
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            window.pollEvents();
            engine->frame(1.0 / 60.0);
            window.draw(*engine, false);
        }
    }

    Vec2 screenOf(Vec3 world) const {
        return cbx::Camera::main(*engine)->worldToScreenPoint(world, window.framebufferSize());
    }

    // Declared before the engine so that it is destroyed after it: the engine is attached to this
    // window.
    cbx::desktop::Window window;
    std::unique_ptr<cbx::Engine> engine;
};

TEST_F(DesktopScreen, LevelThreeShowsCellsDockContainersAndScore) {
    runFrames(90); // the first group has glided in to the docks
    const cbx::render::Image shot = window.screenshot();
    const std::filesystem::path dir = std::filesystem::path(COLORBOX_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(cbx::render::writePng((dir / "desktop-level3.png").string(), shot));
    // screenOf answers in framebuffer pixels, so a shot of another width would put the samples
    // below in the wrong places.
    ASSERT_EQ(shot.width, static_cast<int>(window.framebufferSize().x));

    const cbx::Json state = cbx::scene::dumpState(*engine);
    ASSERT_EQ(state["level"], 3);
    const cbx::Camera* camera = cbx::Camera::main(*engine);
    ASSERT_NE(camera, nullptr);
    const Rgb background{camera->background.r, camera->background.g, camera->background.b};

    // Cells: every usable free cell is drawn, lighter than the board between the cells.
    int freeCells = 0;
    for (const auto& cell : state["cells"]) {
        if (cell["state"] != "free")
            continue;
        const int index = static_cast<int>(cell["index"].asInt());
        const cbx::ObjectRef object = engine->find("cell " + std::to_string(index));
        ASSERT_TRUE(object) << "cell " << index;
        const Rgb centre = pixel(shot, screenOf(object->position()));
        // The distance has no sign and only shows that the centre differs from the background;
        // that a cell is lighter is checked by luminance below.
        EXPECT_GT(distance(centre, background), 0.12f) << "cell " << index << " is not drawn";
        ++freeCells;
    }
    // Keeps the loop from passing because it found nothing to check.
    EXPECT_GE(freeCells, 8);
    // Between two free neighbours in a row (four cells a row) the board shows through.
    int pairs = 0;
    for (int i = 0; i + 1 < 20; ++i) {
        // Cell 3 ends the first row and cell 4 begins the next, so they are no neighbours; i % 4
        // == 3 leaves out such pairs.
        if (i % 4 == 3 || state["cells"][i]["state"] != "free" ||
            state["cells"][i + 1]["state"] != "free")
            continue;
        const Vec3 a = engine->find("cell " + std::to_string(i))->position();
        const Vec3 b = engine->find("cell " + std::to_string(i + 1))->position();
        const Rgb gap = pixel(shot, screenOf((a + b) * 0.5f));
        EXPECT_GT(luminance(pixel(shot, screenOf(a))), luminance(gap) + 0.02f)
            << "cell " << i << " does not stand out from the board";
        ++pairs;
    }
    EXPECT_GT(pairs, 0);

    // Dock containers: three, each with its balls drawn in their own colours.
    int docked = 0;
    for (const auto& c : state["containers"]) {
        const std::string where = c["where"].asString();
        // rfind from position 0 can match only at the start, so this keeps the places that begin
        // with "dock".
        if (where.rfind("dock", 0) != 0)
            continue;
        ++docked;
        const cbx::ObjectRef container = engine->find(c["name"].asString());
        ASSERT_TRUE(container);
        int balls = 0, matching = 0;
        // Walks the container's whole subtree and gathers the active spheres whose material has a
        // symbol. No frame runs inside the loop, so the gathered pointers stay good.
        for (const cbx::Object* ball : [&] {
                 std::vector<const cbx::Object*> found;
                 std::function<void(const cbx::Object&)> walk = [&](const cbx::Object& o) {
                     const auto* mesh = o.get<cbx::MeshRenderer>();
                     if (mesh && mesh->mesh == cbx::Mesh::Sphere && mesh->material &&
                         mesh->material->symbol >= 0 && o.activeInHierarchy())
                         found.push_back(&o);
                     for (const auto& child : o.children())
                         if (child)
                             walk(*child);
                 };
                 walk(*container);
                 return found;
             }()) {
            ++balls;
            const glm::vec4 base = ball->get<cbx::MeshRenderer>()->material->color;
            const Rgb want = chroma({base.r, base.g, base.b});
            // Sample beside the symbol, at 80% of the ball's radius on screen.
            const Vec2 centre = screenOf(ball->position());
            const float radius = 0.5f * ball->lossyScale().x;
            const Vec3 right = camera->object().right();
            // Projects a point one radius to the camera's right and measures how far it lands from
            // the centre, which gives the radius in pixels at the ball's own depth.
            const float onScreen =
                glm::length(screenOf(ball->position() + right * radius) - centre);
            float best = 1e9f;
            // Four sides are tried and the closest match counts, so a highlight or a covered side
            // does not fail the ball.
            for (Vec2 d : {Vec2(-1, 0), Vec2(1, 0), Vec2(0, -1), Vec2(0, 1)})
                best = std::min(best,
                                distance(chroma(pixel(shot, centre + d * onScreen * 0.8f)), want));
            if (best < 0.08f)
                ++matching;
        }
        EXPECT_GT(balls, 0) << c["name"] << " shows no balls";
        // Whole-number division rounds the share down: of 10 balls, 7 must match.
        EXPECT_GE(matching, balls * 3 / 4) << c["name"] << ": " << matching << " of " << balls
                                           << " balls are drawn in their colour";
    }
    EXPECT_EQ(docked, 3);

    // Score text: inside its rectangle some pixels are the text's colour.
    auto* controller = engine->find("gameController").get<gameControllerScript>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->barText);
    const auto* rect = controller->barText.get<cbx::UIRect>();
    const auto* text = controller->barText.get<cbx::UIText>();
    ASSERT_TRUE(rect && text);
    EXPECT_FALSE(text->text.empty());
    // The text's rectangle is in reference units; each axis gets its own factor to framebuffer
    // pixels.
    const Vec2 scale = window.framebufferSize() / cbx::kUiReferenceSize;
    const cbx::UiRectArea area = rect->area();
    const Rgb ink{text->color.r, text->color.g, text->color.b};
    int inked = 0;
    for (float y = area.min.y * scale.y; y < area.max.y * scale.y; y += 1.0f)
        for (float x = area.min.x * scale.x; x < area.max.x * scale.x; x += 1.0f)
            if (distance(pixel(shot, {x, y}), ink) < 0.25f)
                ++inked;
    EXPECT_GT(inked, 40) << "the score text '" << text->text << "' is not visible";
}

TEST_F(DesktopScreen, AFrameAtRestIsNotDrawnAgain) {
    runFrames(150);
    EXPECT_TRUE(window.draw(*engine, false));
    // With nothing moving between two frames, the host skips drawing the second.
    engine->frame(1.0 / 60.0);
    // Either frame may still be drawn, as something may just be settling; only drawing both fails.
    const bool first = window.draw(*engine, true);
    engine->frame(1.0 / 60.0);
    const bool second = window.draw(*engine, true);
    EXPECT_FALSE(first && second) << "a still scene is drawn on every frame";
}

} // namespace
