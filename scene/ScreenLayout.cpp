// Fits the scene to the screen it is drawn on: the camera frames the board, the docks and the
// score target between the HUD's top and bottom bands as large as the screen allows, the score
// bar stands beside the target, and the banner spans the safe area. Runs at the scene's start
// and again whenever the screen changes (a resized window, a turned phone).
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

namespace cbx::scene {

namespace {

constexpr float kBarHeight = 46.0f;
constexpr float kBarGap = 24.0f; // between the target sphere and the bar

class screenLayout : public cbx::Component {
  public:
    cbx::ObjectRef camera, target, barBack, bar, barText, banner;

    void awake() override { apply(); }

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

    void apply() {
        const cbx::Engine& e = engine();
        screen_ = e.screenSize();
        ratio_ = e.pixelsPerPoint();
        safe_ = e.safeArea();
        if (screen_.x <= 0.0f || screen_.y <= 0.0f)
            return;
        const cbx::UiScreen ui = e.uiScreen();
        fitCamera(ui);
        placeScoreBar(ui);
        if (auto* rect = banner.get<cbx::UIRect>())
            rect->size.x = ui.safe.max.x - ui.safe.min.x;
    }

    // Straight down on the board (the drag plane stays level), as high as needed to show the
    // framed world inside the band between the HUD's bands.
    void fitCamera(const cbx::UiScreen& ui) {
        auto* cam = camera.get<cbx::Camera>();
        if (!cam)
            return;
        const float top = (ui.safe.min.y + kHudTopBand) * ui.pixelsPerUnit;
        const float bottom = (ui.safe.max.y - kHudBottomBand) * ui.pixelsPerUnit;
        const float band = std::max(bottom - top, 1.0f);
        const float t = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        const float depth = kFrameFar - kFrameNear;
        const float height = std::max(depth * screen_.y / (2.0f * t * band),
                                      kFrameHalfWidth * screen_.y / (t * screen_.x));
        const float middle = (top + bottom) * 0.5f;
        const float z = (kFrameFar + kFrameNear) * 0.5f -
                        (screen_.y * 0.5f - middle) * 2.0f * height * t / screen_.y;
        camera->localPosition = {0.0f, kPlacedY + height, z};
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
        if (auto* rect = barText.get<cbx::UIRect>()) {
            rect->offset = corner + cbx::Vec2(0.0f, kBarHeight + 4.0f);
            rect->size = {width, 50.0f};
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
}

} // namespace cbx::scene
