// How the first level's hints look and move: the hand glides from a waiting box to the cell it
// should go to, and a line of text above the board says what to do. The hint chain itself
// (tutorialScript) decides which hint is current and at what scale it is drawn; this only
// places and fades the current hint and writes its line.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sort.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"
#include "scene/UiTable.h"

using cbx::game::boxPlaceScript;
using cbx::game::containerScript;
using cbx::game::gameControllerScript;

namespace cbx::scene {

namespace {

constexpr const char* kLines[] = {"Drag a box onto the board",
                                  "Put it next to a box with the same colour",
                                  "Nine of one colour burst"};
constexpr int kFirstTarget = 9; // a cell in the middle of the board
// One showing of the move, in seconds: appear on the box, glide, rest on the cell, fade.
constexpr double kLoopSeconds = 2.4;
constexpr double kAppear = 0.35, kGlide = 1.0, kRest = 0.6;

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

class tutorialHintView : public cbx::Component {
  public:
    cbx::ObjectRef gameController, levelController, line;
    std::vector<cbx::ObjectRef> hints; // the chain, in order
    std::vector<cbx::ObjectRef> cells; // the twenty cells, index order

    void update() override {
        auto* game = gameController.get<gameControllerScript>();
        cbx::Object* hint = game ? game->tutorial.get() : nullptr;
        int index = indexOf(hint);
        chainShown_ = chainShown_ || index >= 0;
        if (chainShown_)
            followBurst();
        // The last hint tells of the first burst: it goes once that box has left the board.
        if (index == 2 && lessonOver_) {
            hideHand(*hint);
            index = -1;
        }
        if (cbx::Object* text = line.get())
            if (text->activeSelf() != (index >= 0))
                text->setActive(index >= 0);
        if (index < 0) {
            // Between two hints: the next one comes up (after this frame's update) unseen,
            // and shows once it has been placed, with its line.
            for (const cbx::ObjectRef& waiting : hints)
                if (waiting && waiting.get() != hint)
                    hideHand(*waiting);
            return;
        }
        if (cbx::Object* label = line ? line->child("label") : nullptr)
            if (auto* t = label->get<cbx::UIText>())
                t->text = kLines[std::min(index, 2)];
        place(*hint, index);
    }

  private:
    bool chainShown_ = false; // a hint has been current (level 1)
    // The first box to burst, from the moment it holds nine of one colour; the lesson is over
    // once it has left the board.
    cbx::ObjectRef burstBox_;
    bool burstSeen_ = false;
    bool lessonOver_ = false;

    static void hideHand(cbx::Object& hint) {
        if (auto* image = hint.get<cbx::UIImage>())
            image->color.a = 0.0f;
    }

    void followBurst() {
        if (lessonOver_)
            return;
        if (burstSeen_) {
            lessonOver_ = !burstBox_ || burstBox_->markedForDestroy();
            return;
        }
        for (containerScript* c : containers(true))
            if (c->fullSame && !burstSeen_) {
                burstBox_ = c->objectRef();
                burstSeen_ = true;
            }
    }

    int indexOf(const cbx::Object* hint) const {
        if (!hint)
            return -1;
        for (std::size_t i = 0; i < hints.size(); ++i)
            if (hints[i].get() == hint)
                return static_cast<int>(i);
        return -1;
    }

    cbx::Vec2 onScreen(cbx::Vec3 world) {
        cbx::Camera* camera = cbx::Camera::main(engine());
        if (!camera)
            return cbx::Vec2(0.0f);
        return engine().screenToReference(camera->worldToScreenPoint(world, engine().screenSize()));
    }

    std::vector<containerScript*> containers(bool placedOnes) {
        std::vector<containerScript*> out;
        for (const cbx::ObjectRef& ref : engine().findAllWithTag("container"))
            if (auto* c = ref.get<containerScript>())
                if (c->placed == placedOnes && (placedOnes || (!c->active && !c->moveToBoxPlace)))
                    out.push_back(c);
        return out;
    }

    int cellOf(const containerScript& c) const {
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == c.selectedBoxPlace)
                return static_cast<int>(i);
        return -1;
    }

    bool cellFree(int index) const {
        if (index < 0 || index >= static_cast<int>(cells.size()))
            return false;
        auto* cell = cells[static_cast<std::size_t>(index)].get<boxPlaceScript>();
        return cell && cell->empty && !cell->locked;
    }

    // A free cell beside `index`: in the same row first, then above or below, then corners.
    int freeNeighbour(int index) const {
        const int row = index / kColumns, column = index % kColumns;
        const int steps[][2] = {{0, 1}, {0, -1}, {1, 0},  {-1, 0},
                                {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const auto& s : steps) {
            const int r = row + s[0], c = column + s[1];
            if (r >= 0 && r < kRows && c >= 0 && c < kColumns && cellFree(r * kColumns + c))
                return r * kColumns + c;
        }
        return -1;
    }

    int firstFreeCell() const {
        if (cellFree(kFirstTarget))
            return kFirstTarget;
        for (int i = 0; i < kCellCount; ++i)
            if (cellFree(i))
                return i;
        return -1;
    }

    // The waiting box to pick up: one of `colour` when there is one, else the leftmost.
    containerScript* boxToGrab(int colour) {
        std::vector<containerScript*> waiting = containers(false);
        // Three docks, each at its own x: no ties.
        cbx::sortStable(waiting, [](const containerScript* a, const containerScript* b) {
            return a->firstPlace.x < b->firstPlace.x;
        });
        for (containerScript* c : waiting)
            if (colour >= 0 && c->firstColor == colour)
                return c;
        return waiting.empty() ? nullptr : waiting.front();
    }

    void place(cbx::Object& hint, int index) {
        auto* rect = hint.get<cbx::UIRect>();
        auto* image = hint.get<cbx::UIImage>();
        if (!rect || !image)
            return;
        // While the player holds a box, and while it glides onto its cell, the hand steps
        // aside: the move is under way (the cell it showed is taken until the landing).
        for (const cbx::ObjectRef& ref : engine().findAllWithTag("container"))
            if (auto* c = ref.get<containerScript>(); c && (c->active || c->moveToBoxPlace)) {
                image->color.a = 0.0f;
                return;
            }
        // Hint 2 builds on the box the player put down first; hint 3 points at the box
        // gathering a colour.
        containerScript* first = burstBox_.get<containerScript>();
        if (!first)
            for (containerScript* c : containers(true))
                if (!first || c->firstColorCount > first->firstColorCount)
                    first = c;
        int target = -1;
        containerScript* grab = nullptr;
        if (index == 2) {
            if (!first) {
                image->color.a = 0.0f;
                return;
            }
            // A slow tap on the box's upper edge, the hand above it: the box stays in sight.
            const float bob = 0.5f + 0.5f * std::sin(static_cast<float>(engine().time()) * 5.0f);
            rect->offset = onScreen(first->object().position() +
                                    cbx::Vec3(0.0f, 0.0f, kContainerSize * 0.5f)) -
                           cbx::Vec2(0.0f, 30.0f * bob);
            image->color.a = 0.9f;
            return;
        }
        if (index == 1 && first) {
            const int at = cellOf(*first);
            target = at >= 0 ? freeNeighbour(at) : -1;
            grab = boxToGrab(first->firstColor);
        }
        if (target < 0) {
            target = firstFreeCell();
            grab = boxToGrab(-1);
        }
        if (target < 0 || !grab) {
            image->color.a = 0.0f;
            return;
        }
        // The hand points down: the fingertip starts on the box's upper edge (the hand above
        // it, clear of the box) and ends on the middle of the cell.
        const cbx::Vec2 from =
            onScreen(grab->object().position() + cbx::Vec3(0.0f, 0.0f, kContainerSize * 0.5f));
        const cbx::Vec2 to = onScreen(cells[static_cast<std::size_t>(target)]->position());
        const double t = std::fmod(engine().time(), kLoopSeconds);
        const float glide = smooth(static_cast<float>((t - kAppear) / kGlide));
        rect->offset = from + (to - from) * glide;
        float alpha = 0.9f;
        if (t < kAppear)
            alpha *= static_cast<float>(t / kAppear);
        else if (t > kAppear + kGlide + kRest)
            alpha *= static_cast<float>(1.0 - (t - kAppear - kGlide - kRest) /
                                                  (kLoopSeconds - kAppear - kGlide - kRest));
        image->color.a = std::clamp(alpha, 0.0f, 1.0f);
    }
};

constexpr UiColor kLinePlate{0.05f, 0.07f, 0.12f, 0.85f};

// The line of text: a dark plate just above the banner, in the band the propeller button takes
// from level 3 on (the tutorial is level 1's), clear of the docks and the hand.
constexpr UiRow kLine[] = {
    uiRectRow("tutorialLine", kUiRoot, BC, 0, -(kBannerHeight + kHudEdge), 960, 130)
        .pic("panel")
        .tint(kLinePlate)
        .off(),
    uiRectRow("label", 0, MC, 0, 0, 900, 110).says(kLines[0], 44),
};

} // namespace

void buildTutorialGuide(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& line = buildUi(engine, scene, scene.canvas.get(), kLine);

    cbx::Object& viewObject = engine.createObject("tutorialView");
    auto& view = viewObject.add<tutorialHintView>();
    view.gameController = scene.gameController;
    view.levelController = scene.levelController;
    view.line = line.ref();
    view.hints = scene.tutorialHints;
    view.cells = scene.cells;
}

} // namespace cbx::scene
