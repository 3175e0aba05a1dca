#include <cmath>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"
#include "scene/UiTable.h"

using cbx::game::gameControllerScript;

namespace cbx::scene {

namespace {

// Beyond the longest side of any screen in UI units (a tall phone is 2400 high, a phone on its
// side 4200 wide), so a window slid away never shows an edge.
constexpr float kOffScreen = 4500.0f;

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

// The won window's sound and its slide in; "multiplierGo": the multiplier is over, its offer
// folds away and the way on is left.
void wonWindowMotion(UiBuild&, cbx::Object& w) {
    // Plays when the window first comes up, which is once a level.
    w.add<cbx::AudioSource>().clip = "win";
    auto& animator = w.add<cbx::Animator>();
    animator.addState("levelWonIn", slide(-kOffScreen, 0.0f, 0.3));
    animator.defaultState = "levelWonIn";
    cbx::AnimClip done;
    done.duration = 0.3;
    done.apply = [](cbx::Object& o, float t) {
        if (cbx::Object* offer = o.findInChildren("multiplierOffer")) {
            offer->localScale = cbx::Vec3(1.0f - t);
            if (t >= 1.0f)
                offer->setActive(false); // folded away: nothing of it is drawn or pressed
        }
    };
    animator.addState("multiplierDone", done);
    animator.addTransition({"", "multiplierGo", true, "multiplierDone"});
}

void failWindowMotion(UiBuild&, cbx::Object& w) {
    auto& animator = w.add<cbx::Animator>();
    auto& sting = w.add<cbx::AudioSource>();
    sting.clip = "fail";
    sting.playOnAwake = false;
    cbx::AnimClip open = slide(-kOffScreen, 0.0f, 0.3);
    auto slideIn = open.apply;
    open.apply = [slideIn](cbx::Object& o, float t) {
        slideIn(o, t);
        showPage(o, false);
    };
    // Every time the window opens (a level can fail again after a continue).
    open.events.push_back({0.0, [](cbx::Object& o) {
                               if (auto* sound = o.get<cbx::AudioSource>())
                                   sound->play();
                           }});
    animator.addState("levelEndUiAnim", open);
    animator.addState("levelFailDown", slide(0.0f, kOffScreen, 0.3));
    cbx::AnimClip second;
    second.duration = 0.2;
    second.apply = [](cbx::Object& o, float) { showPage(o, true); };
    animator.addState("secondWindow", second);
    animator.addTransition({"", "down", true, "levelFailDown"});
    animator.addTransition({"", "down", false, "levelEndUiAnim"});
    animator.addTransition({"", "secondWindow", true, "secondWindow"});
}

void shopPageMotion(UiBuild&, cbx::Object& w) {
    auto& animator = w.add<cbx::Animator>();
    animator.addState("shopIn", slide(kOffScreen, 0.0f, 0.3));
    animator.addState("shopOut", slide(0.0f, kOffScreen, 0.3));
    animator.addState("shopHidden", slide(kOffScreen, kOffScreen, 0.01));
    animator.defaultState = "shopHidden";
    // Out of view at the start: "down" true, so shopPageUp's false is a change. Set before the
    // transitions, or the page would slide out across the screen as each level starts.
    animator.setBool("down", true);
    animator.addTransition({"", "down", false, "shopIn"});
    animator.addTransition({"", "down", true, "shopOut"});
    w.get<cbx::UIRect>()->offset.y = kOffScreen;
}

void claimWindowMotion(UiBuild&, cbx::Object& w) {
    cbx::AnimClip claim;
    claim.duration = 0.65;
    claim.apply = [](cbx::Object& o, float t) {
        if (cbx::Object* icon = o.findInChildren("propellerIcon"))
            icon->localScale = cbx::Vec3(1.0f - 0.8f * t);
    };
    w.add<cbx::Animator>().addState("propellerClaimAnim", claim);
}

constexpr UiColor kStarGold{1.0f, 0.8f, 0.15f, 1.0f};
constexpr UiColor kGotInk{0.55f, 0.95f, 0.6f, 1.0f};
constexpr UiColor kBarGround{0.25f, 0.3f, 0.4f, 1.0f};
constexpr UiColor kHintInk{0.8f, 0.85f, 0.95f, 1.0f};
constexpr UiColor kPropellerPaint{0.95f, 0.55f, 0.35f, 1.0f};

using G = gameControllerScript;
using S = LevelScene;
constexpr ButtonStyle kPrimary = ButtonStyle::Primary;
constexpr ButtonStyle kQuiet = ButtonStyle::Quiet;

// The level-won window: three gold stars, the reward, the multiplier's offer (its bar and
// button come with the multiplier) and the one way on, large and green at the bottom.
constexpr UiRow kLevelWon[] = {
    /* 0 */ uiWindowRow("levelWonUi", 20).off().in(&S::levelWonWindow).then(wonWindowMotion),
    /* 1 */ uiPanelRow("levelWonPanel", 0, 0, 0, 940, 1320, "Level Complete!"),
    uiRectRow("star", 1, TC, -190, 130, 150, 150).pic("star").tint(kStarGold),
    uiRectRow("star", 1, TC, 0, 100, 187.5f, 187.5f).pic("star").tint(kStarGold),
    uiRectRow("star", 1, TC, 190, 130, 150, 150).pic("star").tint(kStarGold),
    // The reward: the coin, "+" and the amount (the amount alone is the game's text).
    /* 5 */ uiRectRow("reward", 1, TC, 0, 390, 420, 110),
    uiRectRow("coinIcon", 5, ML, 20, 0, 100, 100).pic("coin"),
    uiRectRow("plus", 5, ML, 130, 0, 60, 110).says("+", 80),
    uiRectRow("levelWinCoinText", 5, ML, 190, 0, 220, 110)
        .says("25", 80)
        .left()
        .in(&S::levelWinCoinText),
    uiRectRow("multiplierGotText", 1, TC, 0, 505, 600, 60)
        .says("Reward collected!", 44)
        .inked(kGotInk)
        .off()
        .in(&S::multiplierGotText),
    /* 10 */ uiRectRow("multiplierOffer", 1, TC, 0, 570, 900, 480).in(&S::levelWonOffer),
    uiRectRow("multiplierBar", 10, TC, 0, 80, 760, 90).tint(kBarGround).in(&S::multiplierBar),
    uiButtonRow("no-thanks", "No thanks", 10, TC, 0, 364, 380, 132, &G::noThanksMultiplier, kQuiet),
    uiButtonRow("next", "Next level", 1, BC, 0, -50, 580, 140, &G::nextLevel, kPrimary),
};

// Each page of the failed window is a panel of its own.
constexpr UiRow kLevelFailed[] = {
    /* 0 */ uiWindowRow("levelFailUi", 20).off().in(&S::levelFailWindow).then(failWindowMotion),
    /* 1 */
    uiPanelRow("firstPage", 0, 0, -60, 940, 1100, "Out of space!").in(&S::levelFailFirstPage),
    uiRectRow("hint", 1, TC, 0, 150, 880, 70)
        .says("No room left. Clear two boxes and go on?", 36)
        .inked(kHintInk),
    uiBarRow("levelFailBar", 1, TC, 0, 260).in(&S::levelFailBar),
    uiRectRow("levelFailBarText", 1, TC, 0, 320, 400, 50).says("0/0", 40).in(&S::levelFailBarText),
    /* 5 */
    uiButtonRow("continue-coins", "Continue", 1, TC, 0, 420, 620, 130,
                &G::levelFailContinueWithCoin, kPrimary),
    uiTagRow(5, "coin", "100"),
    /* 7 */ uiButtonRow("continue-ad", "Continue", 1, TC, 0, 590, 620, 140, &G::rewardedContinue),
    uiTagRow(7, "adMark", "Free"),
    uiButtonRow("decline", "No thanks", 1, TC, 0, 780, 380, 132, &G::continueWindowDown, kQuiet),
    /* 10 */
    uiPanelRow("secondPage", 0, 0, -60, 940, 760, "Level failed").off().in(&S::levelFailSecondPage),
    uiRectRow("hint", 10, TC, 0, 220, 820, 140)
        .says("Nothing is lost: the level starts again from the beginning.", 44)
        .inked(kHintInk),
    // A lost level stores nothing, so reloading the scene plays the same level again.
    uiButtonRow("retry", "Try again", 10, BC, 0, -60, 580, 140, &G::nextLevel, kPrimary),
};

constexpr UiRow kShopPage[] = {
    /* 0 */ uiWindowRow("shopPage", 30).in(&S::shopPage).then(shopPageMotion),
    /* 1 */ uiPanelRow("shopPanel", 0, 0, 0, 960, 1560, "Shop").in(&S::shopPanel),
    // The balance: the coin and the stored coins.
    /* 2 */ uiRectRow("balance", 1, TC, 0, 150, 420, 90),
    uiRectRow("coinIcon", 2, ML, 40, 0, 80, 80).pic("coin"),
    uiRectRow("shopCoinText", 2, ML, 140, 0, 260, 90).says("0", 60).left().in(&S::shopCoinText),
    uiButtonRow("shop-close", "Close", 1, BC, 0, -50, 380, 132, &G::shopPagedown, kQuiet),
};

constexpr UiRow kClaimWindow[] = {
    /* 0 */ uiWindowRow("propellerClaimWindow", 25)
        .off()
        .in(&S::propellerClaimWindow)
        .then(claimWindowMotion),
    /* 1 */ uiPanelRow("claimPanel", 0, 0, 0, 920, 1000, "New power-up!"),
    uiRectRow("propellerIcon", 1, TC, 0, 140, 300, 300).pic("propeller").tint(kPropellerPaint),
    uiRectRow("name", 1, TC, 0, 480, 820, 80).says("Propeller", 60),
    uiRectRow("what", 1, TC, 0, 610, 800, 160)
        .says("It flies to a box on the board and takes it away, so its cell is free again.", 42)
        .inked(kHintInk),
    uiButtonRow("claim", "Claim", 1, BC, 0, -60, 540, 140, &G::propellerWindowClaim, kPrimary),
};

} // namespace

void buildWindows(cbx::Engine& engine, LevelScene& scene) {
    // Switched on at the win: takes every press that no window above it takes.
    cbx::Object& stopper = uiCover(engine, "finStopper", scene.canvas, 10);
    stopper.setActive(false);
    scene.finStopper = stopper.ref();

    cbx::Object& confetti = engine.createObject("confetti");
    confetti.localPosition = {0.0f, 3.0f, 4.0f};
    for (int i = 0; i < 12; ++i) {
        cbx::Object& piece = engine.createObject("confetti piece", confetti.ref());
        piece.localPosition = {std::sin(i * 1.7f) * 2.5f, 0.3f * (i % 4),
                               std::cos(i * 2.3f) * 2.0f};
        piece.localScale = cbx::Vec3(0.12f);
        addMesh(piece, cbx::Mesh::Quad, ballMaterials()[static_cast<std::size_t>(i % kColorCount)]);
    }
    confetti.setActive(false);
    scene.confetti = confetti.ref();

    cbx::Object* canvas = scene.canvas.get();
    buildUi(engine, scene, canvas, kLevelWon);
    buildUi(engine, scene, canvas, kLevelFailed);
    buildUi(engine, scene, canvas, kShopPage);
    buildUi(engine, scene, canvas, kClaimWindow);
}

} // namespace cbx::scene
