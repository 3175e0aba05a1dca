/*
 * Assembles the level scene by passing one local LevelScene through the build steps and then the
 * hooks, so that a later step can use the references an earlier one stored, and registers that
 * builder with the engine by name.
 */
#include "scene/Scenes.h"

#include "platform/engine/Engine.h"
#include "scene/SceneParts.h"

namespace cbx::scene {

namespace {

void buildLevelScene(cbx::Engine& engine) {
    // Gone when this function returns, so a component must copy the references it needs later.
    scene::LevelScene s;
    // The named objects first, so controls built below can reach them.
    s.gameController = engine.createObject("gameController").ref();
    s.levelController = engine.createObject("levelController").ref();
    s.maxAds = engine.createObject("maxAds").ref();
    s.reviewController = engine.createObject("reviewController").ref();
    s.shop = engine.createObject("shop").ref();

    scene::buildBoard(engine, s);
    s.ballPref = scene::makeBallTemplate();
    // Takes the ball template made just above, so ballPref has to be filled first.
    s.containerPref = scene::makeContainerTemplate(s.ballPref);
    s.propellerPref = scene::makePropellerTemplate();
    scene::buildHud(engine, s);
    scene::buildWindows(engine, s);
    scene::buildLevelBoxes(engine, s);
    scene::buildControllers(engine, s);

    scene::hookPlay(engine, s);
    scene::hookAds(engine, s);
    scene::hookShop(engine, s);
    scene::hookReview(engine, s);
    scene::hookTutorial(engine, s);
    scene::hookSettings(engine, s);
    scene::buildScreenLayout(engine, s);
}

} // namespace

void registerScenes(cbx::Engine& engine) { engine.registerScene("levelScene", buildLevelScene); }

} // namespace cbx::scene
