// The moment of a win, in the 1.5 s before the won window: a burst of colour from the board, a
// line of praise, and the win's coins flying to the counter, which counts up as they land.
// And the board's arrival: each level comes in out of a short fade. All of it is drawn only;
// nothing here takes the pointer or changes what the game does.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/Progress.h"
#include "scene/SceneParts.h"

using cbx::game::gameControllerScript;

namespace cbx::scene {

namespace {

constexpr float kTau = 6.2831853f;
constexpr int kPieces = 30;
constexpr int kCoins = 8;
constexpr double kFadeIn = 0.35;
constexpr double kBurst = 1.15;
constexpr double kCoinStart = 0.2, kCoinGap = 0.08, kCoinFlight = 0.5;
constexpr double kPraiseEnd = 1.45;
constexpr float kGravity = 1700.0f; // UI units per second squared
const cbx::Vec3 kBoardMiddle{0.0f, kPlacedY, kRowZ0 - kCellSpacing * 2.0f};

// A repeatable spread in [0, 1) for piece i: the moment draws nothing from the game's random
// generator, so a seed plays the same game with or without it.
float spread(int i, float salt) {
    const float v = std::sin(static_cast<float>(i) * 12.9898f + salt) * 43758.547f;
    return v - std::floor(v);
}

const char* praiseFor(int stars) {
    return stars >= 3 ? "Perfect!" : stars == 2 ? "Great!" : "Well done!";
}

cbx::Object& image(cbx::Engine& engine, const char* name, const cbx::ObjectRef& parent,
                   cbx::Vec2 size, const char* picture, glm::vec4 color) {
    cbx::Object& o = uiRect(engine, name, parent, {0.0f, 0.0f}, {0.0f, 0.0f}, size);
    auto& rect = *o.get<cbx::UIRect>();
    rect.pivot = {0.5f, 0.5f};
    rect.order = 15; // over the HUD and the win's cover, under the won window
    auto& img = o.add<cbx::UIImage>();
    img.picture = picture;
    img.color = color;
    o.setActive(false);
    return o;
}

class winCelebration : public cbx::Component {
  public:
    cbx::ObjectRef canvas, controller, camera, coinIcon, coinText, fade, praise, praiseText;
    std::vector<cbx::ObjectRef> pieces, coins;

    void start() override { begun_ = engine().time(); }

    void update() override {
        const double now = engine().time();
        if (cbx::Object* f = fade.get(); f && f->activeInHierarchy()) {
            const double t = (now - begun_) / kFadeIn;
            if (auto* image = f->get<cbx::UIImage>())
                image->color.a = static_cast<float>(std::clamp(1.0 - t, 0.0, 1.0));
            if (t >= 1.0)
                f->setActive(false);
        }
        auto* game = controller.get<gameControllerScript>();
        if (!game || !game->levelWon)
            return;
        if (wonAt_ < 0.0)
            begin(*game, now);
        animate(now - wonAt_);
    }

  private:
    double begun_ = 0.0;
    double wonAt_ = -1.0;
    cbx::Vec2 from_{0.0f}, to_{0.0f};
    std::int64_t before_ = 0;
    std::vector<cbx::Vec2> velocity_;

    // A point of the world, in the canvas's units from the safe area's top left.
    cbx::Vec2 onCanvas(const cbx::Vec3& world) const {
        const cbx::UiScreen ui = engine().uiScreen();
        auto* cam = camera.get<cbx::Camera>();
        if (!cam)
            return (ui.safe.max - ui.safe.min) * 0.5f;
        return cam->worldToScreenPoint(world, engine().screenSize()) / ui.pixelsPerUnit -
               ui.safe.min;
    }

    // The moment's pieces, made at the win: a level lost or left makes none.
    void build() {
        cbx::Engine& e = engine();
        for (int i = 0; i < kPieces; ++i) {
            const glm::vec4 color = ballMaterials()[static_cast<std::size_t>(i % 6)]->color;
            const float size = 34.0f + 30.0f * spread(i, 4.0f);
            pieces.push_back(
                image(e, "burstPiece", canvas, cbx::Vec2(size), i % 3 ? "dot" : "star", color)
                    .ref());
        }
        for (int i = 0; i < kCoins; ++i)
            coins.push_back(
                image(e, "flyingCoin", canvas, cbx::Vec2(80.0f), "coin", glm::vec4(1.0f)).ref());
        cbx::Object& plate =
            image(e, "praise", canvas, {900.0f, 190.0f}, "panel", {0.05f, 0.07f, 0.12f, 0.7f});
        cbx::Object& words =
            uiRect(e, "praiseText", plate.ref(), {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 190.0f});
        addText(words, "", 110.0f).color = {1.0f, 0.82f, 0.2f, 1.0f};
        praise = plate.ref();
        praiseText = words.ref();
    }

    void begin(const gameControllerScript& game, double now) {
        wonAt_ = now;
        build();
        from_ = onCanvas(kBoardMiddle);
        const cbx::UiScreen ui = engine().uiScreen();
        if (auto* rect = coinIcon.get<cbx::UIRect>()) {
            const cbx::UiRectArea area = rect->area();
            to_ = (area.min + area.max) * 0.5f - ui.safe.min;
        }
        // The win has stored its coins already: count up to them from the balance before.
        before_ = std::max<std::int64_t>(0, gameControllerScript::storedCoins(engine().prefs()) -
                                                gameControllerScript::kWinCoins);
        velocity_.clear();
        for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
            const float angle = kTau * (static_cast<float>(i) + spread(i, 1.0f)) / kPieces;
            const float speed = 700.0f + 700.0f * spread(i, 2.0f);
            velocity_.push_back({std::cos(angle) * speed, std::sin(angle) * speed - 500.0f});
            place(pieces[static_cast<std::size_t>(i)], from_, true);
        }
        if (auto* text = praiseText.get<cbx::UIText>())
            text->text = praiseFor(starsForHelps(game.continuesTaken + game.propellersUsed));
        if (auto* rect = praise.get<cbx::UIRect>())
            rect->offset = {(ui.safe.max.x - ui.safe.min.x) * 0.5f, from_.y - 80.0f};
        if (praise)
            praise->setActive(true);
    }

    static void place(const cbx::ObjectRef& o, cbx::Vec2 at, bool shown) {
        if (cbx::Object* object = o.get()) {
            object->setActive(shown);
            if (auto* rect = object->get<cbx::UIRect>())
                rect->offset = at;
        }
    }

    void animate(double t) {
        const float s = static_cast<float>(t);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const bool flying = t < kBurst;
            const cbx::Vec2 v = velocity_[i];
            place(pieces[i], from_ + v * s + cbx::Vec2(0.0f, 0.5f * kGravity * s * s), flying);
            if (auto* image = pieces[i].get<cbx::UIImage>())
                image->color.a = static_cast<float>(std::clamp((kBurst - t) / 0.4, 0.0, 1.0));
        }
        int landed = 0;
        for (std::size_t i = 0; i < coins.size(); ++i) {
            const double u = (t - kCoinStart - kCoinGap * static_cast<double>(i)) / kCoinFlight;
            if (u >= 1.0)
                ++landed;
            const float k = static_cast<float>(std::clamp(u, 0.0, 1.0));
            // Out and up in an arc, faster as it nears the counter.
            const float ease = k * k;
            const cbx::Vec2 side{(spread(static_cast<int>(i), 3.0f) - 0.5f) * 500.0f, -260.0f};
            const cbx::Vec2 at = from_ + (to_ - from_) * ease + side * (4.0f * k * (1.0f - k));
            place(coins[i], at, u > 0.0 && u < 1.0);
        }
        const std::int64_t shown =
            before_ + gameControllerScript::kWinCoins * landed / static_cast<int>(coins.size());
        if (auto* text = coinText.get<cbx::UIText>())
            text->text = gameControllerScript::coinText(shown);
        // The counter swells a little as each coin lands.
        double sinceLanding = 1.0;
        for (int i = 0; i < landed; ++i)
            sinceLanding = t - (kCoinStart + kCoinGap * i + kCoinFlight);
        if (cbx::Object* icon = coinIcon.get())
            icon->localScale = cbx::Vec3(
                1.0f + 0.3f * static_cast<float>(std::clamp(1.0 - sinceLanding / 0.15, 0.0, 1.0)));
        if (cbx::Object* p = praise.get()) {
            p->setActive(t < kPraiseEnd);
            // In with a small overshoot.
            const float k = static_cast<float>(std::clamp(t / 0.3, 0.0, 1.0));
            p->localScale = cbx::Vec3(k < 1.0f ? 1.2f * k : 1.0f);
        }
    }
};

} // namespace

void hookCelebration(cbx::Engine& engine, LevelScene& scene) {
    auto& moment = engine.createObject("winCelebration").add<winCelebration>();
    moment.controller = scene.gameController;
    moment.camera = scene.camera;
    moment.coinIcon = scene.coinIcon;
    moment.coinText = scene.coinText;
    moment.canvas = scene.canvas;

    // The fade the board comes in from: over everything but the cards, taking no presses.
    cbx::Object& fade = uiRect(engine, "boardFade", scene.canvas, {0.5f, 0.5f}, {0.0f, 0.0f},
                               cbx::kUiReferenceSize);
    auto* rect = fade.get<cbx::UIRect>();
    rect->stretch = cbx::UIRect::Stretch::Screen;
    rect->order = 45;
    fade.add<cbx::UIImage>().color = {0.05f, 0.06f, 0.1f, 1.0f};
    moment.fade = fade.ref();
}

} // namespace cbx::scene
