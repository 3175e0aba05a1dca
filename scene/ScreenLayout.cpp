// Fits the scene to the screen it is drawn on: the camera frames the board, the docks and the
// score target between the HUD's top and bottom bands as large as the screen allows, the score
// bar stands beside the target, and the banner spans the safe area. Runs at the scene's start
// and again whenever the screen changes (a resized window, a turned phone).
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

namespace cbx::scene {

namespace {

constexpr float kBarHeight = 72.0f;
constexpr float kBarGap = 24.0f; // between the target sphere and the bar

class screenLayout : public cbx::Component {
  public:
    cbx::ObjectRef camera, target, barBack, bar, barText, banner, targetButton, targetHint;
    // Anchored to the top right: on a screen on its side they keep to the HUD's column.
    std::vector<cbx::ObjectRef> topRight;
    // The tutorial's line, above the banner in the middle: on its side, in the HUD's column
    // above the propeller, clear of the docks.
    cbx::ObjectRef tutorialLine;

    void awake() override {
        for (const auto& ref : topRight)
            if (auto* rect = ref.get<cbx::UIRect>())
                topRightAt_.push_back(rect->offset);
        if (auto* rect = tutorialLine.get<cbx::UIRect>())
            lineUpright_ = {rect->anchor, rect->offset, rect->size};
        apply();
    }

    void update() override {
        const cbx::Engine& e = engine();
        const cbx::SafeInsets& s = e.safeArea();
        if (e.screenSize() != screen_ || e.pixelsPerPoint() != ratio_ || s.top != safe_.top ||
            s.right != safe_.right || s.bottom != safe_.bottom || s.left != safe_.left)
            apply();
    }

  private:
    cbx::Vec2 screen_{0.0f};
    float ratio_ = 0.0f;
    cbx::SafeInsets safe_;
    std::vector<cbx::Vec2> topRightAt_;
    struct Placed {
        cbx::Vec2 anchor, offset, size;
    };
    Placed lineUpright_{};

    void apply() {
        const cbx::Engine& e = engine();
        screen_ = e.screenSize();
        ratio_ = e.pixelsPerPoint();
        safe_ = e.safeArea();
        if (screen_.x <= 0.0f || screen_.y <= 0.0f)
            return;
        const cbx::UiScreen ui = e.uiScreen();
        const float safeWidth = ui.safe.max.x - ui.safe.min.x;
        const bool side = screen_.x > screen_.y && safeWidth > 2.0f * kSideColumn;
        const float column = side ? kSideColumn : safeWidth;
        for (std::size_t i = 0; i < topRight.size() && i < topRightAt_.size(); ++i)
            if (auto* rect = topRight[i].get<cbx::UIRect>())
                rect->offset = topRightAt_[i] - cbx::Vec2(safeWidth - column, 0.0f);
        if (auto* rect = banner.get<cbx::UIRect>()) {
            rect->anchor = rect->pivot = side ? cbx::Vec2(0.0f, 1.0f) : cbx::Vec2(0.5f, 1.0f);
            rect->size.x = column;
        }
        if (auto* rect = tutorialLine.get<cbx::UIRect>()) {
            const Placed beside{{0.0f, 1.0f},
                                {kHudEdge, -(kBannerHeight + 3.0f * kHudEdge + kPropellerButton)},
                                {column - 2.0f * kHudEdge, lineUpright_.size.y}};
            const Placed& at = side ? beside : lineUpright_;
            rect->anchor = rect->pivot = at.anchor;
            rect->offset = at.offset;
            rect->size = at.size;
        }
        if (side)
            fitCamera(ui, {{ui.safe.min.x + column, ui.safe.min.y + kHudEdge},
                           {ui.safe.max.x - kHudEdge, ui.safe.max.y - kHudEdge}});
        else
            fitUpright(ui);
        roundTarget();
        placeScoreBar(ui);
    }

    // Between the top row and the banner when the docks clear the propeller's plate there (a
    // wide screen), else between the top row and the propeller. The first level keeps that
    // band for the tutorial's line.
    void fitUpright(const cbx::UiScreen& ui) {
        const cbx::Vec2 top{ui.safe.min.x, ui.safe.min.y + kHudTopBand};
        if (engine().prefs().getInt("level") < 2) {
            fitCamera(ui, {top, {ui.safe.max.x, ui.safe.max.y - kHudBottomBand}});
            return;
        }
        fitCamera(ui, {top, {ui.safe.max.x, ui.safe.max.y - kBannerHeight - kHudEdge}});
        auto* cam = camera.get<cbx::Camera>();
        const float dockLeft = -kDockSpacing - 0.6f; // the left dock pad's edge
        const float plateRight =
            (ui.safe.min.x + kHudEdge + kPropellerPlateWidth + 8.0f) * ui.pixelsPerUnit;
        if (cam && cam->worldToScreenPoint({dockLeft, kPlacedY, kDockZ}, screen_).x > plateRight)
            return;
        fitCamera(ui, {top, {ui.safe.max.x, ui.safe.max.y - kHudBottomBand}});
    }

    // Straight down on the board (the drag plane stays level), as high as needed to show the
    // framed world inside `area` (UI units), and over its middle.
    void fitCamera(const cbx::UiScreen& ui, const cbx::UiRectArea& area) {
        auto* cam = camera.get<cbx::Camera>();
        if (!cam)
            return;
        const cbx::Vec2 min = area.min * ui.pixelsPerUnit, max = area.max * ui.pixelsPerUnit;
        const float band = std::max(max.y - min.y, 1.0f);
        const float across = std::max(max.x - min.x, 1.0f);
        const float t = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        const float depth = kFrameFar - kFrameNear;
        const float height = std::max(depth * screen_.y / (2.0f * t * band),
                                      kFrameHalfWidth * screen_.y / (t * across));
        const cbx::Vec2 middle = (min + max) * 0.5f;
        const float unitsPerPixel = 2.0f * height * t / screen_.y;
        const float x = -(middle.x - screen_.x * 0.5f) * unitsPerPixel;
        const float z =
            (kFrameFar + kFrameNear) * 0.5f - (screen_.y * 0.5f - middle.y) * unitsPerPixel;
        camera->localPosition = {x, kPlacedY + height, z};
    }

    // Off the camera's axis a sphere looks stretched away from the middle of the screen: the
    // drawn ball is stretched along z so the sphere as seen is as tall as it is wide.
    void roundTarget() {
        auto* cam = camera.get<cbx::Camera>();
        cbx::Object* ball = target ? target->child("targetBall") : nullptr;
        if (!cam || !ball)
            return;
        const cbx::Vec3 at = target->position();
        float stretch = 1.0f;
        for (int pass = 0; pass < 3; ++pass) {
            cbx::Vec2 lo(1e9f), hi(-1e9f);
            for (int i = 0; i <= 12; ++i)
                for (int j = 0; j < 24; ++j) {
                    const float theta = 3.14159265f * static_cast<float>(i) / 12.0f;
                    const float phi = 6.28318531f * static_cast<float>(j) / 24.0f;
                    const cbx::Vec3 p{0.5f * std::sin(theta) * std::cos(phi),
                                      0.5f * std::cos(theta),
                                      0.5f * stretch * std::sin(theta) * std::sin(phi)};
                    const cbx::Vec2 s = cam->worldToScreenPoint(at + p, screen_);
                    lo = glm::min(lo, s);
                    hi = glm::max(hi, s);
                }
            const cbx::Vec2 size = hi - lo;
            if (size.y <= 0.0f)
                return;
            stretch *= size.x / size.y;
        }
        ball->localScale = {1.0f, 1.0f, stretch};
    }

    void placeScoreBar(const cbx::UiScreen& ui) {
        auto* cam = camera.get<cbx::Camera>();
        if (!cam || !target)
            return;
        const cbx::Vec3 at = target->position();
        const float unit = ui.pixelsPerUnit;
        const cbx::Vec2 centre = cam->worldToScreenPoint(at, screen_) / unit;
        const float radius =
            (cam->worldToScreenPoint(at + cbx::Vec3(0.5f, 0.0f, 0.0f), screen_).x / unit) -
            centre.x;
        const float boardRight =
            cam->worldToScreenPoint({kFrameHalfWidth - 0.25f, at.y, at.z}, screen_).x / unit;
        const float left = centre.x + radius + kBarGap;
        const float width = std::max(boardRight - left, 200.0f);
        const cbx::Vec2 corner = cbx::Vec2(left, centre.y - kBarHeight * 0.5f) - ui.safe.min;
        if (auto* rect = barBack.get<cbx::UIRect>()) {
            rect->offset = corner;
            rect->size = {width, kBarHeight};
        }
        if (auto* rect = bar.get<cbx::UIRect>())
            rect->size = {width, kBarHeight};
        // The score is written on the bar itself, clear of the board below it.
        if (auto* rect = barText.get<cbx::UIRect>()) {
            rect->offset = corner;
            rect->size = {width, kBarHeight};
        }
        // The tap on the target covers the sphere, never less than a control; its hint lies
        // over the bar beside it.
        const float tap = std::max(kMinControl, 2.0f * radius + 20.0f);
        if (auto* rect = targetButton.get<cbx::UIRect>()) {
            rect->offset = centre - cbx::Vec2(tap * 0.5f) - ui.safe.min;
            rect->size = cbx::Vec2(tap);
        }
        if (auto* rect = targetHint.get<cbx::UIRect>()) {
            rect->offset = cbx::Vec2(left, centre.y - rect->size.y * 0.5f) - ui.safe.min;
            rect->size.x = width;
        }
    }
};

} // namespace

void buildScreenLayout(cbx::Engine& engine, LevelScene& scene) {
    auto& layout = engine.createObject("screenLayout").add<screenLayout>();
    layout.camera = scene.camera;
    layout.target = scene.targetImg;
    layout.bar = scene.bar;
    if (scene.bar)
        layout.barBack = scene.bar->parent() ? scene.bar->parent()->ref() : cbx::ObjectRef();
    layout.barText = scene.barText;
    layout.banner = scene.banner;
    layout.targetButton = scene.targetButton;
    layout.targetHint = scene.targetHint;
    layout.topRight = {scene.shopButton, scene.coinText, scene.coinIcon};
    for (const auto& object : engine.objects()) // built out of view, shown while it teaches
        if (object->name == "tutorialLine")
            layout.tutorialLine = object->ref();
}

} // namespace cbx::scene
