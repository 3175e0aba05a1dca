#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

// The HUD, anchored to the edges of the safe area: the settings gear, "Level N" and the coins
// with the shop's "+" along the top, the propeller button at the bottom left above the banner.
// The score bar follows the score target on the screen (ScreenLayout.cpp places it).
namespace scene {

void buildHud(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& canvas =
        uiRect(engine, "canvas", {}, {0.5f, 0.5f}, {0.0f, 0.0f}, cbx::kUiReferenceSize);
    canvas.get<cbx::UIRect>()->stretch = cbx::UIRect::Stretch::Frame;
    scene.canvas = canvas.ref();

    const float top = kHudEdge;
    const float rowMiddle = top + kMinControl * 0.5f;
    scene.settingsButton = uiButton(engine, "settings", "", canvas.ref(), {0.0f, 0.0f},
                                    {kHudEdge, top}, {kMinControl, kMinControl}, {})
                               .ref();
    scene.settingsButton->get<cbx::UIImage>()->picture = "gear";

    cbx::Object& banner = uiRect(engine, "levelTextBanner", canvas.ref(), {0.0f, 0.0f},
                                 {2.0f * kHudEdge + kMinControl, top}, {400, kMinControl});
    addText(banner, "Level 1", 60.0f).align = cbx::UIText::Align::Left;
    scene.levelBanner = banner.ref();

    // From the right edge: "+", the balance, the coin.
    scene.shopButton =
        uiButton(engine, "shop-open", "+", canvas.ref(), {1.0f, 0.0f}, {-kHudEdge, top},
                 {kMinControl, kMinControl}, onController(scene, &gameControllerScript::shopPageUp))
            .ref();
    if (cbx::Object* plus = scene.shopButton->child("label"))
        plus->get<cbx::UIText>()->fontSize = 80.0f;
    const float textRight = kHudEdge + kMinControl + 16.0f;
    const float textWidth = 190.0f;
    cbx::Object& coinText = uiRect(engine, "coinMainText", canvas.ref(), {1.0f, 0.0f},
                                   {-textRight, top}, {textWidth, kMinControl});
    addText(coinText, "0", 52.0f).align = cbx::UIText::Align::Left;
    scene.coinText = coinText.ref();
    const float coinSize = 84.0f;
    cbx::Object& coinIcon = uiRect(engine, "coinIcon", canvas.ref(), {1.0f, 0.0f},
                                   {-(textRight + textWidth + 12.0f), rowMiddle - coinSize * 0.5f},
                                   {coinSize, coinSize});
    auto& coinImage = coinIcon.add<cbx::UIImage>();
    coinImage.picture = "coin";
    coinImage.color = {1.0f, 0.8f, 0.2f, 1.0f};
    scene.coinIcon = coinIcon.ref();

    // Placed beside the target by the screen layout; anchored to the top left meanwhile.
    scene.bar = uiProgressBar(engine, "scoreBar", canvas.ref(), {0.0f, 0.0f}, {0.0f, 0.0f}).ref();
    cbx::Object& barText =
        uiRect(engine, "scoreText", canvas.ref(), {0.0f, 0.0f}, {0.0f, 0.0f}, {400, 50});
    addText(barText, "0/80", 40.0f);
    scene.barText = barText.ref();

    cbx::Object& propeller =
        uiButton(engine, "propeller", "", canvas.ref(), {0.0f, 1.0f},
                 {kHudEdge, -(kBannerHeight + kHudEdge)}, {kPropellerButton, kPropellerButton},
                 onController(scene, &gameControllerScript::propellerPowerUp));
    propeller.name = "propellerPowerUpBut";
    propeller.get<cbx::UIImage>()->picture = "propeller";
    cbx::Object& count =
        uiRect(engine, "propellerPowerUpText", propeller.ref(), {1.0f, 0.0f}, {0, 0}, {60, 60});
    addText(count, "2", 40.0f);
    cbx::Object& buy =
        uiRect(engine, "propellerBuyText", propeller.ref(), {0.5f, 1.0f}, {0, 0}, {150, 50});
    addText(buy, "40", 36.0f);
    buy.add<cbx::UIImage>().picture = "coin";
    buy.setActive(false);
    scene.propellerButton = propeller.ref();
    scene.propellerCount = count.ref();
    scene.propellerBuyLabel = buy.ref();
}

} // namespace scene
