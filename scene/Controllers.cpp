#include "Assets/gameControllerScript.h"
#include "Assets/levelControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

using cbx::game::gameControllerScript;
using cbx::game::levelControllerScript;

namespace cbx::scene {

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

// The objects the game controller is handed: its field, and where the scene keeps the object.
struct ControllerLink {
    cbx::ObjectRef gameControllerScript::*field;
    cbx::ObjectRef LevelScene::*object;
};
using G = gameControllerScript;
using S = LevelScene;
constexpr ControllerLink kControllerLinks[] = {
    {&G::bar, &S::bar},
    {&G::barText, &S::barText},
    {&G::levelTextBanner, &S::levelBanner},
    {&G::levelWonUi, &S::levelWonWindow},
    {&G::coinMainText, &S::coinText},
    {&G::levelFailUi, &S::levelFailWindow},
    {&G::levelFailBarText, &S::levelFailBarText},
    {&G::levelFailBar, &S::levelFailBar},
    {&G::propellerPowerUpText, &S::propellerCount},
    {&G::levelWinCoinText, &S::levelWinCoinText},
    {&G::multiplierGotText, &S::multiplierGotText},
    {&G::propellerBuyText, &S::propellerBuyLabel},
    {&G::shopPage, &S::shopPage},
    {&G::propellerPlace, &S::propellerPlace},
    {&G::propellerPowerUpBut, &S::propellerButton},
    {&G::confetti, &S::confetti},
    {&G::finStopper, &S::finStopper},
    {&G::maxAds, &S::maxAds},
    {&G::reviewController, &S::reviewController},
    {&G::propellerClaimWindow, &S::propellerClaimWindow},
};

} // namespace

void buildControllers(cbx::Engine& engine, LevelScene& scene) {
    buildTutorialHints(engine, scene);

    cbx::Object& game = *scene.gameController;
    auto& c = game.add<gameControllerScript>();
    c.containerPref = scene.containerPref;
    for (int i = 0; i < 3; ++i)
        c.contFirstPlace.push_back(dockPosition(i));
    c.checkList.assign(kCheckListLength, {});
    for (const ControllerLink& link : kControllerLinks)
        c.*link.field = scene.*link.object;
    c.propellerPrefab = scene.propellerPref;
    c.failCheckList.assign(kFailCheckListLength, {});
    c.tutorial = scene.tutorialHints.empty() ? cbx::ObjectRef{} : scene.tutorialHints.front();
    // The board has twenty usable cells; levels 1 and 2 have no layout of their own.
    c.unlockedPlacesCount = kCellCount;

    cbx::Object& level = *scene.levelController;
    auto& l = level.add<levelControllerScript>();
    l.levelBoxes = scene.levelBoxes;
    l.places = scene.cells;
}

} // namespace cbx::scene
