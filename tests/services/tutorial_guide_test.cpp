// How the first level's hints guide: the hand glides from a waiting box to a cell, the second
// hint to a cell beside the box the player put down first, and a line of text says what to do.
#include "tests/services/ServicesFixture.h"

#include <cmath>

#include "Assets/containerScript.h"
#include "platform/engine/Camera.h"
#include "scene/DebugBoard.h"
#include "scene/PointerPlay.h"
#include "scene/SceneParts.h"

using cbx::game::containerScript;

using namespace services_test;

namespace {

class TutorialGuide : public ServicesTest {
  protected:
    cbx::Object& hint() {
        cbx::Object* current = game().tutorial.get();
        EXPECT_NE(current, nullptr) << "no hint is showing";
        return *current;
    }

    std::string line() {
        cbx::Object* label = engine->find("tutorialLine")->child("label");
        return label->get<cbx::UIText>()->text;
    }

    cbx::Vec2 uiPointOf(cbx::Vec3 world) {
        cbx::Camera* camera = cbx::Camera::main(*engine);
        return engine->screenToReference(camera->worldToScreenPoint(world, engine->screenSize()));
    }

    // Frames until the hand rests on its cell (after its glide, before it fades).
    void untilResting() {
        for (int i = 0; i < 400; ++i) {
            const double t = std::fmod(engine->time(), 2.4);
            if (t > 1.45 && t < 1.85)
                return;
            frame();
        }
        FAIL() << "the hand never rested";
    }

    // Where the fingertip points, in UI units.
    cbx::Vec2 fingertip() { return hint().get<cbx::UIRect>()->offset; }

    void drag(int dock, int cell) {
        std::string error;
        ASSERT_TRUE(
            cbx::scene::dragDock(*engine, dock, cell, cbx::scene::frameStep(*engine), &error))
            << error;
        run(1.0); // the landing, and the next hint after its quarter second
    }
};

TEST_F(TutorialGuide, TheHandGlidesFromABoxToTheMiddleOfTheBoard) {
    startLevel(1);
    run(0.1);
    EXPECT_EQ(line(), "Drag a box onto the board");
    // Appearing, the fingertip is on the leftmost box's upper edge, the hand above it.
    while (std::fmod(engine->time(), 2.4) > 0.2)
        frame();
    const cbx::Object& box = *cbx::scene::dockContainer(*engine, 0);
    const cbx::Vec2 boxTop =
        uiPointOf(box.position() + cbx::Vec3(0.0f, 0.0f, cbx::scene::kContainerSize * 0.5f));
    EXPECT_NEAR(fingertip().x, boxTop.x, 2.0f);
    EXPECT_NEAR(fingertip().y, boxTop.y, 2.0f);
    // Nothing of the hand lies over the box: below the fingertip is only the picture's margin.
    const cbx::UiRectArea hand = hint().get<cbx::UIRect>()->area();
    EXPECT_LE(hand.max.y, boxTop.y + 0.05f * (hand.max.y - hand.min.y));
    untilResting();
    const cbx::Vec2 cell = uiPointOf(cbx::scene::cell(*engine, 9)->position());
    EXPECT_NEAR(fingertip().x, cell.x, 2.0f);
    EXPECT_NEAR(fingertip().y, cell.y, 2.0f);
}

TEST_F(TutorialGuide, TheSecondHintPointsBesideTheFirstBox) {
    // Where the first box went, and the cell beside it the hand then shows: the same row
    // first, toward the other side at the board's edge.
    struct Case {
        int first, beside;
    };
    for (const Case c : {Case{5, 6}, Case{3, 2}, Case{19, 18}}) {
        SCOPED_TRACE("first box on cell " + std::to_string(c.first));
        startLevel(1);
        run(0.1);
        drag(0, c.first);
        EXPECT_EQ(line(), "Put it next to a box with the same colour");
        untilResting();
        const cbx::Vec2 cell = uiPointOf(cbx::scene::cell(*engine, c.beside)->position());
        EXPECT_NEAR(fingertip().x, cell.x, 2.0f);
        EXPECT_NEAR(fingertip().y, cell.y, 2.0f);
    }
}

TEST_F(TutorialGuide, TheLastLineNamesTheBurstAndTheLineGoesWithTheChain) {
    startLevel(1);
    run(0.1);
    drag(0, 9);
    drag(1, 10);
    EXPECT_EQ(line(), "Nine of one colour burst");
    drag(2, 0); // the third landing ends the chain
    EXPECT_FALSE(engine->find("tutorialLine")) << "the line stays after the last hint";

    startLevel(2);
    run(0.5);
    EXPECT_FALSE(engine->find("tutorialLine")) << "a line shows from level 2 on";
}

// Frame by frame through the first two moves: a hand that shows is always one the guide has
// placed, with its line; none while the dropped box glides to its cell (the first hint would
// show cell 0 then), none at the place the scene gave it; the last hint stays on the bursting
// box and goes with it.
TEST_F(TutorialGuide, AHandShowsOnlyWherePlacedAndTheLastGoesWithItsBurst) {
    startLevel(1);
    run(0.1);
    const cbx::Vec2 cell0 = uiPointOf(cbx::scene::cell(*engine, 0)->position());
    const cbx::Vec2 sceneGiven[] = {{540, 1500}, {700, 1100}, {380, 900}};
    cbx::ObjectRef burstBox;
    bool burstSeen = false, burstOver = false;
    int framesShown = 0;
    auto look = [&] {
        frame();
        const cbx::ObjectRef lineObject = engine->find("tutorialLine");
        if (burstOver) {
            EXPECT_FALSE(lineObject && lineObject->activeSelf()) << "the line outlasts the lesson";
        }
        bool moving = false; // a box held, or gliding onto the cell it was dropped on
        for (const auto& ref : engine->findAllWithTag("container"))
            if (auto* c = ref.get<containerScript>())
                moving = moving || c->active || c->moveToBoxPlace;
        for (int i = 0; i < 3; ++i) {
            cbx::ObjectRef h = engine->find("tutorial" + std::to_string(i + 1));
            if (!h || h->localScale.x == 0.0f || h->get<cbx::UIImage>()->color.a == 0.0f)
                continue;
            ++framesShown;
            const cbx::Vec2 at = h->get<cbx::UIRect>()->offset;
            SCOPED_TRACE("hint " + std::to_string(i + 1) + " at frame " +
                         std::to_string(engine->frameCount()));
            EXPECT_TRUE(lineObject && lineObject->activeSelf()) << "a hand without its line";
            EXPECT_FALSE(at == sceneGiven[i]) << "a hand the guide has not placed";
            EXPECT_FALSE(std::abs(at.x - cell0.x) < 2.0f && std::abs(at.y - cell0.y) < 2.0f)
                << "a hand on cell 0";
            EXPECT_FALSE(burstOver) << "the last hint stays after its burst";
            // Its cell is taken from the drop on: a hand now would show another one (cell 0).
            EXPECT_FALSE(moving) << "a hand shows while the dropped box glides to its cell";
            if (burstBox) {
                const cbx::Vec2 box = uiPointOf(burstBox->position());
                EXPECT_NEAR(at.x, box.x, 2.0f) << "the hand leaves the bursting box";
            }
        }
        for (const auto& ref : engine->findAllWithTag("container"))
            if (auto* c = ref.get<containerScript>(); c && c->fullSame && !burstSeen) {
                burstBox = ref;
                burstSeen = true;
            }
        // The box leaves at the end of the frame its burst ends in; from the next, no hint.
        if (burstSeen && (!burstBox || burstBox->markedForDestroy()))
            burstOver = true;
    };
    for (const auto& [dock, cell] : {std::pair{0, 9}, std::pair{1, 10}}) {
        std::string error;
        ASSERT_TRUE(cbx::scene::dragDock(*engine, dock, cell, look, &error)) << error;
        for (int i = 0; i < 150; ++i)
            look();
    }
    EXPECT_TRUE(burstOver) << "the two boxes of colour 0 did not burst";
    EXPECT_GT(framesShown, 100) << "the hints hardly showed";
}

} // namespace
