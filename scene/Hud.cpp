#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"
#include "scene/UiTable.h"

// The HUD, anchored to the edges of the safe area: the settings gear, "Level N" and the coins
// with the shop's "+" along the top, the propeller button at the bottom left above the banner.
// The score bar follows the score target on the screen (ScreenLayout.cpp places it).
namespace cbx::scene {

namespace {

constexpr UiColor kCoinGold{1.0f, 0.8f, 0.2f, 1.0f};
constexpr UiColor kPriceTag{0.08f, 0.1f, 0.16f, 0.9f};

constexpr float kTop = kHudEdge;
constexpr float kRowMiddle = kTop + kMinControl * 0.5f;
constexpr float kTextRight = kHudEdge + kMinControl + 16.0f;
constexpr float kTextWidth = 190.0f;
constexpr float kCoinSize = 84.0f;

using S = LevelScene;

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
    uiRectRow("scoreText", kUiRoot, TL, 0, 0, 400, 50).says("0/80", 40).in(&S::barText),
    /* 7 */
    uiButtonRow("propeller", "", kUiRoot, BL, kHudEdge, -(kBannerHeight + kHudEdge),
                kPropellerButton, kPropellerButton, &gameControllerScript::propellerPowerUp)
        .pic("propeller")
        .in(&S::propellerButton)
        .then([](UiBuild&, cbx::Object& button) { button.name = "propellerPowerUpBut"; }),
    uiRectRow("propellerPowerUpText", 7, TR, 0, 0, 60, 60).says("2", 40).in(&S::propellerCount),
    // The price when none is stored: the coin and "40" on a dark tag under the button.
    /* 9 */
    uiRectRow("propellerBuyText", 7, BC, 0, 10, 150, 60)
        .pic("panel")
        .tint(kPriceTag)
        .off()
        .in(&S::propellerBuyLabel),
    uiRectRow("coin", 9, ML, 8, 0, 48, 48).pic("coin"),
    uiRectRow("price", 9, MR, -12, 0, 80, 60).says("40", 40).right(),
};

} // namespace

void buildHud(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& canvas =
        uiRect(engine, "canvas", {}, {0.5f, 0.5f}, {0.0f, 0.0f}, cbx::kUiReferenceSize);
    canvas.get<cbx::UIRect>()->stretch = cbx::UIRect::Stretch::Frame;
    scene.canvas = canvas.ref();
    buildUi(engine, scene, &canvas, kHud);
}

} // namespace cbx::scene
