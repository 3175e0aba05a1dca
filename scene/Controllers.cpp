#include "Assets/gameControllerScript.h"
#include "Assets/levelControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

namespace scene {

namespace {

void buildTutorialHints(cbx::Engine& engine, LevelScene& scene) {
    // The hint chain of the first level: drag here, then here, then the last hint. Their
    // component comes with the tutorial; until then they are plain pictures.
    const cbx::Vec2 points[] = {{540, 1500}, {700, 1100}, {380, 900}};
    for (int i = 0; i < 3; ++i) {
        cbx::Object& hint = uiRect(engine, "tutorial" + std::to_string(i + 1), scene.canvas,
                                   {0.0f, 0.0f}, points[i], {260, 260});
        hint.add<cbx::UIImage>().picture = "handDown";
        if (i > 0)
            hint.setActive(false);
        scene.tutorialHints.push_back(hint.ref());
    }
}

} // namespace

void buildControllers(cbx::Engine& engine, LevelScene& scene) {
    buildTutorialHints(engine, scene);

    cbx::Object& game = *scene.gameController;
    auto& c = game.add<gameControllerScript>();
    c.containerPref = scene.containerPref;
    for (int i = 0; i < 3; ++i)
        c.contFirstPlace.push_back(dockPosition(i));
    c.checkList.assign(kCheckListLength, {});
    c.bar = scene.bar;
    c.barText = scene.barText;
    c.levelTextBanner = scene.levelBanner;
    c.levelWonUi = scene.levelWonWindow;
    c.coinMainText = scene.coinText;
    c.levelFailUi = scene.levelFailWindow;
    c.levelFailBarText = scene.levelFailBarText;
    c.levelFailBar = scene.levelFailBar;
    c.propellerPowerUpText = scene.propellerCount;
    c.levelWinCoinText = scene.levelWinCoinText;
    c.multiplierGotText = scene.multiplierGotText;
    c.propellerBuyText = scene.propellerBuyLabel;
    c.shopPage = scene.shopPage;
    c.propellerPrefab = scene.propellerPref;
    c.propellerPlace = scene.propellerPlace;
    c.failCheckList.assign(kFailCheckListLength, {});
    c.tutorial = scene.tutorialHints.empty() ? cbx::ObjectRef{} : scene.tutorialHints.front();
    c.propellerPowerUpBut = scene.propellerButton;
    c.confetti = scene.confetti;
    c.finStopper = scene.finStopper;
    // The board has twenty usable cells; levels 1 and 2 have no layout of their own.
    c.unlockedPlacesCount = kCellCount;
    c.maxAds = scene.maxAds;
    c.reviewController = scene.reviewController;
    c.propellerClaimWindow = scene.propellerClaimWindow;

    cbx::Object& level = *scene.levelController;
    auto& l = level.add<levelControllerScript>();
    l.levelBoxes = scene.levelBoxes;
    l.places = scene.cells;
}

} // namespace scene
