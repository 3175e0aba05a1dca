#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

namespace scene {

void buildHud(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& canvas =
        uiRect(engine, "canvas", {}, {0.5f, 0.5f}, {0.0f, 0.0f}, cbx::kUiReferenceSize);
    scene.canvas = canvas.ref();

    cbx::Object& banner =
        uiRect(engine, "levelTextBanner", canvas.ref(), {0.5f, 0.0f}, {0.0f, 40.0f}, {600, 70});
    addText(banner, "Level 1", 60.0f);
    scene.levelBanner = banner.ref();

    scene.bar = uiProgressBar(engine, "scoreBar", canvas.ref(), {0.5f, 0.0f}, {0.0f, 130.0f}).ref();
    cbx::Object& barText =
        uiRect(engine, "scoreText", canvas.ref(), {0.5f, 0.0f}, {0.0f, 182.0f}, {400, 50});
    addText(barText, "0/80", 40.0f);
    scene.barText = barText.ref();

    cbx::Object& coinIcon =
        uiRect(engine, "coinIcon", canvas.ref(), {1.0f, 0.0f}, {-230.0f, 44.0f}, {56, 56});
    auto& coinImage = coinIcon.add<cbx::UIImage>();
    coinImage.picture = "coin";
    coinImage.color = {1.0f, 0.8f, 0.2f, 1.0f};
    scene.coinIcon = coinIcon.ref();
    cbx::Object& coinText =
        uiRect(engine, "coinMainText", canvas.ref(), {1.0f, 0.0f}, {-90.0f, 44.0f}, {140, 56});
    addText(coinText, "0", 44.0f).align = cbx::UIText::Align::Left;
    scene.coinText = coinText.ref();
    scene.shopButton =
        uiButton(engine, "shop-open", "+", canvas.ref(), {1.0f, 0.0f}, {-24.0f, 44.0f}, {56, 56},
                 onController(scene, &gameControllerScript::shopPageUp))
            .ref();

    cbx::Object& propeller =
        uiButton(engine, "propeller", "", canvas.ref(), {0.0f, 1.0f}, {40.0f, -40.0f}, {170, 170},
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
