#include <string>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"
#include "scene/UiTable.h"

using cbx::game::gameControllerScript;

// The HUD, anchored to the edges of the safe area: the settings gear, "Level N" and the coins
// with the shop's "+" along the top, the propeller button at the bottom left above the banner.
// The score bar follows the score target on the screen (ScreenLayout.cpp places it).
namespace cbx::scene {

namespace {

constexpr UiColor kCoinGold{1.0f, 0.8f, 0.2f, 1.0f};
constexpr UiColor kScoreInk{0.06f, 0.07f, 0.1f, 1.0f}; // on the track and on the gold fill alike
constexpr UiColor kOnPlate{1.0f, 1.0f, 1.0f, 1.0f};
constexpr UiColor kHintPlate{0.05f, 0.07f, 0.1f, 1.0f};

constexpr float kTop = kHudEdge;
constexpr float kRowMiddle = kTop + kMinControl * 0.5f;
constexpr float kTextRight = kHudEdge + kMinControl + 16.0f;
constexpr float kTextWidth = 190.0f;
constexpr float kCoinSize = 84.0f;

using S = LevelScene;

// "Reach N points" beside the target for a few seconds after a tap on it.
class targetHintScript : public cbx::Component {
  public:
    static constexpr double kShown = 2.5; // seconds

    void show() {
        auto* game = engine().find("gameController").get<gameControllerScript>();
        if (cbx::Object* text = object().child("targetHintText"))
            if (auto* t = text->get<cbx::UIText>())
                t->text = "Reach " + std::to_string(game ? game->target : 0) + " points";
        left_ = kShown;
        object().setActive(true);
    }

    void update() override {
        left_ -= engine().deltaTime();
        if (left_ <= 0.0)
            object().setActive(false);
    }

  private:
    double left_ = 0.0;
};

void showTargetHint(cbx::Engine& engine) {
    for (const auto& object : engine.objects())
        if (auto* hint = object->get<targetHintScript>()) {
            hint->show();
            return;
        }
}

// A button that shows nothing of its own: what lies under it is what the player taps.
void seeThrough(UiBuild&, cbx::Object& button) {
    if (auto* plate = button.get<cbx::UIImage>()) {
        plate->picture.clear();
        plate->color = glm::vec4(0.0f);
    }
}

constexpr UiRow kHud[] = {
    uiButtonRow("settings", "", kUiRoot, TL, kHudEdge, kTop, kMinControl, kMinControl)
        .pic("gear")
        .in(&S::settingsButton),
    uiRectRow("levelTextBanner", kUiRoot, TL, 2.0f * kHudEdge + kMinControl, kTop, 400, kMinControl)
        .says("Level 1", 60)
        .left()
        .in(&S::levelBanner),
    // From the right edge: "+", the balance, the coin.
    uiButtonRow("shop-open", "+", kUiRoot, TR, -kHudEdge, kTop, kMinControl, kMinControl,
                &gameControllerScript::shopPageUp)
        .says("+", 80)
        .in(&S::shopButton),
    uiRectRow("coinMainText", kUiRoot, TR, -kTextRight, kTop, kTextWidth, kMinControl)
        .says("0", 52)
        .left()
        .in(&S::coinText),
    uiRectRow("coinIcon", kUiRoot, TR, -(kTextRight + kTextWidth + 12.0f),
              kRowMiddle - kCoinSize * 0.5f, kCoinSize, kCoinSize)
        .pic("coin")
        .tint(kCoinGold)
        .in(&S::coinIcon),
    // Placed beside the target by the screen layout; anchored to the top left meanwhile.
    uiBarRow("scoreBar", kUiRoot, TL, 0, 0).in(&S::bar),
    uiRectRow("scoreText", kUiRoot, TL, 0, 0, 400, 72)
        .says("0/80", 60)
        .inked(kScoreInk)
        .in(&S::barText),
    /* 7 */
    // A plate: the propeller, and beside it the count, or the coin and the price when none is
    // stored.
    uiButtonRow("propeller", "", kUiRoot, BL, kHudEdge, -(kBannerHeight + kHudEdge),
                kPropellerPlateWidth, kPropellerButton, &gameControllerScript::propellerPowerUp)
        .in(&S::propellerButton)
        .then([](UiBuild&, cbx::Object& button) { button.name = "propellerPowerUpBut"; }),
    uiRectRow("propellerIcon", 7, ML, 14, 0, 142, 142).pic("propeller").tint(kOnPlate),
    uiRectRow("propellerPowerUpText", 7, MR, -24, 0, 110, 120).says("2", 72).in(&S::propellerCount),
    /* 10 */
    uiRectRow("propellerBuyText", 7, MR, -16, 0, 150, 120).off().in(&S::propellerBuyLabel),
    uiRectRow("coin", 10, ML, 0, 0, 52, 52).pic("coin"),
    uiRectRow("price", 10, MR, 0, 0, 96, 120).says("40", 56).right(),
    // Over the target sphere (the screen layout keeps it there): a tap says what it is.
    uiButtonRow("target", "", kUiRoot, TL, 0, 0, kMinControl, kMinControl)
        .onPress(showTargetHint)
        .in(&S::targetButton)
        .then(seeThrough),
    /* 14 */
    uiRectRow("targetHint", kUiRoot, TL, 0, 0, 560, 96)
        .pic("panel")
        .tint(kHintPlate)
        .off()
        .in(&S::targetHint),
    uiRectRow("targetHintText", 14, MC, 0, 0, 540, 96)
        .says("Reach 80 points", 48)
        .then([](UiBuild&, cbx::Object& text) {
            text.get<cbx::UIRect>()->stretch = cbx::UIRect::Stretch::Frame;
        }),
};

} // namespace

void buildHud(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& canvas =
        uiRect(engine, "canvas", {}, {0.5f, 0.5f}, {0.0f, 0.0f}, cbx::kUiReferenceSize);
    canvas.get<cbx::UIRect>()->stretch = cbx::UIRect::Stretch::Frame;
    scene.canvas = canvas.ref();
    buildUi(engine, scene, &canvas, kHud);
    if (cbx::Object* hint = scene.targetHint.get())
        hint->add<targetHintScript>();
}

} // namespace cbx::scene
