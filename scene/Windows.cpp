#include <cmath>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

namespace scene {

namespace {

constexpr float kOffScreen = 2200.0f;

// A clip that slides a window's rect between two vertical offsets.
cbx::AnimClip slide(float from, float to, double seconds) {
    cbx::AnimClip clip;
    clip.duration = seconds;
    clip.apply = [from, to](cbx::Object& o, float t) {
        if (auto* rect = o.get<cbx::UIRect>())
            rect->offset.y = from + (to - from) * t;
    };
    return clip;
}

void showPage(cbx::Object& w, bool second) {
    if (cbx::Object* first = w.child("firstPage"))
        first->setActive(!second);
    if (cbx::Object* page2 = w.child("secondPage"))
        page2->setActive(second);
}

void buildLevelWon(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& w = uiWindow(engine, "levelWonUi", scene.canvas, 20);
    auto& animator = w.add<cbx::Animator>();
    animator.addState("levelWonIn", slide(-kOffScreen, 0.0f, 0.3));
    animator.defaultState = "levelWonIn";
    // "multiplierGo": the multiplier is over and the window shows its way on.
    animator.addState("multiplierDone", cbx::AnimClip{0.3, false, {}, {}});
    animator.addTransition({"", "multiplierGo", true, "multiplierDone"});
    cbx::Object& title =
        uiRect(engine, "title", w.ref(), {0.5f, 0.5f}, {0.0f, -420.0f}, {800, 100});
    addText(title, "Level Complete!", 80.0f);
    cbx::Object& coins =
        uiRect(engine, "levelWinCoinText", w.ref(), {0.5f, 0.5f}, {0.0f, -250.0f}, {400, 90});
    addText(coins, "25", 72.0f);
    cbx::Object& got =
        uiRect(engine, "multiplierGotText", w.ref(), {0.5f, 0.5f}, {0.0f, -160.0f}, {600, 60});
    addText(got, "Reward collected!", 48.0f);
    got.setActive(false);
    // The multiplier bar; its component and button come with the multiplier.
    cbx::Object& bar =
        uiRect(engine, "multiplierBar", w.ref(), {0.5f, 0.5f}, {0.0f, 0.0f}, {760, 90});
    bar.add<cbx::UIImage>().color = {0.25f, 0.3f, 0.4f, 1.0f};
    uiButton(engine, "no-thanks", "No thanks", w.ref(), {0.5f, 0.5f}, {0.0f, 300.0f}, {420, 100},
             onController(scene, &gameControllerScript::noThanksMultiplier));
    uiButton(engine, "next", "Next level", w.ref(), {0.5f, 0.5f}, {0.0f, 440.0f}, {420, 110},
             onController(scene, &gameControllerScript::nextLevel));
    w.setActive(false);
    scene.levelWonWindow = w.ref();
    scene.levelWinCoinText = coins.ref();
    scene.multiplierGotText = got.ref();
    scene.multiplierBar = bar.ref();
}

void buildLevelFailed(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& w = uiWindow(engine, "levelFailUi", scene.canvas, 20);
    auto& animator = w.add<cbx::Animator>();
    cbx::AnimClip open = slide(-kOffScreen, 0.0f, 0.3);
    auto slideIn = open.apply;
    open.apply = [slideIn](cbx::Object& o, float t) {
        slideIn(o, t);
        showPage(o, false);
    };
    animator.addState("levelEndUiAnim", open);
    animator.addState("levelFailDown", slide(0.0f, kOffScreen, 0.3));
    cbx::AnimClip second;
    second.duration = 0.2;
    second.apply = [](cbx::Object& o, float) { showPage(o, true); };
    animator.addState("secondWindow", second);
    animator.addTransition({"", "down", true, "levelFailDown"});
    animator.addTransition({"", "down", false, "levelEndUiAnim"});
    animator.addTransition({"", "secondWindow", true, "secondWindow"});

    cbx::Object& first = uiRect(engine, "firstPage", w.ref(), {0.5f, 0.5f}, {0, 0}, {1000, 1400});
    cbx::Object& title =
        uiRect(engine, "title", first.ref(), {0.5f, 0.5f}, {0.0f, -480.0f}, {800, 100});
    addText(title, "Out of space!", 80.0f);
    cbx::Object& bar =
        uiProgressBar(engine, "levelFailBar", first.ref(), {0.5f, 0.5f}, {0.0f, -340.0f});
    cbx::Object& barText =
        uiRect(engine, "levelFailBarText", first.ref(), {0.5f, 0.5f}, {0, -280}, {400, 50});
    addText(barText, "0/0", 40.0f);
    uiButton(engine, "continue-coins", "Continue  100", first.ref(), {0.5f, 0.5f}, {0, 0},
             {520, 110}, onController(scene, &gameControllerScript::levelFailContinueWithCoin));
    uiButton(engine, "continue-ad", "Continue  (watch ad)", first.ref(), {0.5f, 0.5f}, {0, 140},
             {520, 110}, onController(scene, &gameControllerScript::rewardedContinue));
    uiButton(engine, "decline", "No thanks", first.ref(), {0.5f, 0.5f}, {0, 300}, {420, 100},
             onController(scene, &gameControllerScript::continueWindowDown));

    cbx::Object& second2 =
        uiRect(engine, "secondPage", w.ref(), {0.5f, 0.5f}, {0, 0}, {1000, 1400});
    cbx::Object& failed =
        uiRect(engine, "title", second2.ref(), {0.5f, 0.5f}, {0.0f, -300.0f}, {800, 100});
    addText(failed, "Level failed", 80.0f);
    // A lost level stores nothing, so reloading the scene plays the same level again.
    uiButton(engine, "retry", "Try again", second2.ref(), {0.5f, 0.5f}, {0, 100}, {420, 110},
             onController(scene, &gameControllerScript::nextLevel));
    second2.setActive(false);

    w.setActive(false);
    scene.levelFailWindow = w.ref();
    scene.levelFailFirstPage = first.ref();
    scene.levelFailSecondPage = second2.ref();
    scene.levelFailBar = bar.ref();
    scene.levelFailBarText = barText.ref();
}

void buildShopPage(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& w = uiWindow(engine, "shopPage", scene.canvas, 30);
    auto& animator = w.add<cbx::Animator>();
    animator.addState("shopIn", slide(kOffScreen, 0.0f, 0.3));
    animator.addState("shopOut", slide(0.0f, kOffScreen, 0.3));
    animator.addState("shopHidden", slide(kOffScreen, kOffScreen, 0.01));
    animator.defaultState = "shopHidden";
    animator.addTransition({"", "down", false, "shopIn"});
    animator.addTransition({"", "down", true, "shopOut"});
    // Out of view at the start: "down" true, so shopPageUp's false is a change.
    animator.setBool("down", true);
    w.get<cbx::UIRect>()->offset.y = kOffScreen;
    cbx::Object& title = uiRect(engine, "title", w.ref(), {0.5f, 0.5f}, {0, -700}, {800, 100});
    addText(title, "Shop", 80.0f);
    cbx::Object& coins =
        uiRect(engine, "shopCoinText", w.ref(), {0.5f, 0.5f}, {0, -580}, {400, 70});
    addText(coins, "0", 56.0f);
    uiButton(engine, "shop-close", "Close", w.ref(), {0.5f, 0.5f}, {0, 700}, {360, 100},
             onController(scene, &gameControllerScript::shopPagedown));
    scene.shopPage = w.ref();
    scene.shopCoinText = coins.ref();
}

void buildClaimWindow(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& w = uiWindow(engine, "propellerClaimWindow", scene.canvas, 25);
    cbx::AnimClip claim;
    claim.duration = 0.65;
    claim.apply = [](cbx::Object& o, float t) {
        if (cbx::Object* icon = o.child("propellerIcon"))
            icon->localScale = cbx::Vec3(1.0f - 0.8f * t);
    };
    w.add<cbx::Animator>().addState("propellerClaimAnim", claim);
    cbx::Object& title = uiRect(engine, "title", w.ref(), {0.5f, 0.5f}, {0, -400}, {900, 100});
    addText(title, "New power-up: Propeller!", 64.0f);
    cbx::Object& icon =
        uiRect(engine, "propellerIcon", w.ref(), {0.5f, 0.5f}, {0, -100}, {300, 300});
    icon.add<cbx::UIImage>().picture = "propeller";
    uiButton(engine, "claim", "Claim", w.ref(), {0.5f, 0.5f}, {0, 250}, {420, 110},
             onController(scene, &gameControllerScript::propellerWindowClaim));
    w.setActive(false);
    scene.propellerClaimWindow = w.ref();
}

} // namespace

void buildWindows(cbx::Engine& engine, LevelScene& scene) {
    // Switched on at the win: takes every press that no window above it takes.
    cbx::Object& stopper = uiCover(engine, "finStopper", scene.canvas, 10);
    stopper.setActive(false);
    scene.finStopper = stopper.ref();

    cbx::Object& confetti = engine.createObject("confetti");
    confetti.localPosition = {0.0f, 3.0f, kRowZ0 - 2.0f};
    for (int i = 0; i < 12; ++i) {
        cbx::Object& piece = engine.createObject("confetti piece", confetti.ref());
        piece.localPosition = {std::sin(i * 1.7f) * 2.5f, 0.3f * (i % 4),
                               std::cos(i * 2.3f) * 2.0f};
        piece.localScale = cbx::Vec3(0.12f);
        addMesh(piece, cbx::Mesh::Quad, ballMaterials()[static_cast<std::size_t>(i % kColorCount)]);
    }
    confetti.setActive(false);
    scene.confetti = confetti.ref();

    buildLevelWon(engine, scene);
    buildLevelFailed(engine, scene);
    buildShopPage(engine, scene);
    buildClaimWindow(engine, scene);
}

} // namespace scene
