#include <cmath>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"

namespace scene {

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

// Three gold stars across the top of a won level's panel.
void addStars(cbx::Engine& engine, cbx::Object& panel, float y) {
    for (int i = 0; i < 3; ++i) {
        const float big = i == 1 ? 1.25f : 1.0f;
        cbx::Object& star =
            uiRect(engine, "star", panel.ref(), {0.5f, 0.0f},
                   {(i - 1) * 190.0f, y - (i == 1 ? 30.0f : 0.0f)}, cbx::Vec2(150.0f * big));
        auto& image = star.add<cbx::UIImage>();
        image.picture = "star";
        image.color = {1.0f, 0.8f, 0.15f, 1.0f};
    }
}

void buildLevelWon(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& w = uiWindow(engine, "levelWonUi", scene.canvas, 20);
    // Plays when the window first comes up, which is once a level.
    w.add<cbx::AudioSource>().clip = "win";
    auto& animator = w.add<cbx::Animator>();
    animator.addState("levelWonIn", slide(-kOffScreen, 0.0f, 0.3));
    animator.defaultState = "levelWonIn";
    // "multiplierGo": the multiplier is over; its offer folds away and the way on is left.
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

    cbx::Object& panel =
        uiPanel(engine, "levelWonPanel", w.ref(), {0.0f, 0.0f}, {940, 1320}, "Level Complete!");
    addStars(engine, panel, 130.0f);
    // The reward: the coin, "+" and the amount (the amount alone is the game's text).
    cbx::Object& reward =
        uiRect(engine, "reward", panel.ref(), {0.5f, 0.0f}, {0.0f, 390.0f}, {420, 110});
    cbx::Object& coin = uiRect(engine, "coinIcon", reward.ref(), {0.0f, 0.5f}, {20, 0}, {100, 100});
    coin.add<cbx::UIImage>().picture = "coin";
    addText(uiRect(engine, "plus", reward.ref(), {0.0f, 0.5f}, {130, 0}, {60, 110}), "+", 80.0f);
    cbx::Object& coins =
        uiRect(engine, "levelWinCoinText", reward.ref(), {0.0f, 0.5f}, {190, 0}, {220, 110});
    addText(coins, "25", 80.0f).align = cbx::UIText::Align::Left;
    cbx::Object& got =
        uiRect(engine, "multiplierGotText", panel.ref(), {0.5f, 0.0f}, {0.0f, 505.0f}, {600, 60});
    addText(got, "Reward collected!", 44.0f).color = {0.55f, 0.95f, 0.6f, 1.0f};
    got.setActive(false);

    // The offer: the multiplier bar with its button (added with the multiplier) and the way to
    // turn it down.
    cbx::Object& offer =
        uiRect(engine, "multiplierOffer", panel.ref(), {0.5f, 0.0f}, {0.0f, 570.0f}, {900, 480});
    cbx::Object& bar =
        uiRect(engine, "multiplierBar", offer.ref(), {0.5f, 0.0f}, {0.0f, 80.0f}, {760, 90});
    bar.add<cbx::UIImage>().color = {0.25f, 0.3f, 0.4f, 1.0f};
    uiButton(engine, "no-thanks", "No thanks", offer.ref(), {0.5f, 0.0f}, {0.0f, 340.0f},
             {380, 132}, onController(scene, &gameControllerScript::noThanksMultiplier),
             ButtonStyle::Quiet);
    // The one way on: large, green, at the bottom of the panel.
    uiButton(engine, "next", "Next level", panel.ref(), {0.5f, 1.0f}, {0.0f, -50.0f}, {580, 140},
             onController(scene, &gameControllerScript::nextLevel), ButtonStyle::Primary);
    w.setActive(false);
    scene.levelWonWindow = w.ref();
    scene.levelWonOffer = offer.ref();
    scene.levelWinCoinText = coins.ref();
    scene.multiplierGotText = got.ref();
    scene.multiplierBar = bar.ref();
}

void buildLevelFailed(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& w = uiWindow(engine, "levelFailUi", scene.canvas, 20);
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

    // Each page is a panel of its own.
    cbx::Object& first =
        uiPanel(engine, "firstPage", w.ref(), {0.0f, -60.0f}, {940, 1100}, "Out of space!");
    addText(uiRect(engine, "hint", first.ref(), {0.5f, 0.0f}, {0, 150}, {820, 70}),
            "The board is full. Clear two boxes and go on?", 40.0f)
        .color = {0.8f, 0.85f, 0.95f, 1.0f};
    cbx::Object& bar =
        uiProgressBar(engine, "levelFailBar", first.ref(), {0.5f, 0.0f}, {0.0f, 260.0f});
    cbx::Object& barText =
        uiRect(engine, "levelFailBarText", first.ref(), {0.5f, 0.0f}, {0, 320}, {400, 50});
    addText(barText, "0/0", 40.0f);
    cbx::Object& coins =
        uiButton(engine, "continue-coins", "Continue", first.ref(), {0.5f, 0.0f}, {0, 420},
                 {620, 130}, onController(scene, &gameControllerScript::levelFailContinueWithCoin),
                 ButtonStyle::Primary);
    addButtonTag(engine, coins, "coin", "100");
    cbx::Object& ad =
        uiButton(engine, "continue-ad", "Continue", first.ref(), {0.5f, 0.0f}, {0, 590}, {620, 140},
                 onController(scene, &gameControllerScript::rewardedContinue));
    addButtonTag(engine, ad, "adMark", "Free");
    uiButton(engine, "decline", "No thanks", first.ref(), {0.5f, 0.0f}, {0, 780}, {380, 132},
             onController(scene, &gameControllerScript::continueWindowDown), ButtonStyle::Quiet);

    cbx::Object& second2 =
        uiPanel(engine, "secondPage", w.ref(), {0.0f, -60.0f}, {940, 760}, "Level failed");
    addText(uiRect(engine, "hint", second2.ref(), {0.5f, 0.0f}, {0, 220}, {820, 140}),
            "Nothing is lost: the level starts again from the beginning.", 44.0f)
        .color = {0.8f, 0.85f, 0.95f, 1.0f};
    // A lost level stores nothing, so reloading the scene plays the same level again.
    uiButton(engine, "retry", "Try again", second2.ref(), {0.5f, 1.0f}, {0, -60}, {580, 140},
             onController(scene, &gameControllerScript::nextLevel), ButtonStyle::Primary);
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
    // Out of view at the start: "down" true, so shopPageUp's false is a change. Set before the
    // transitions, or the page would slide out across the screen as each level starts.
    animator.setBool("down", true);
    animator.addTransition({"", "down", false, "shopIn"});
    animator.addTransition({"", "down", true, "shopOut"});
    w.get<cbx::UIRect>()->offset.y = kOffScreen;
    cbx::Object& panel = uiPanel(engine, "shopPanel", w.ref(), {0.0f, 0.0f}, {960, 1560}, "Shop");
    // The balance: the coin and the stored coins.
    cbx::Object& balance =
        uiRect(engine, "balance", panel.ref(), {0.5f, 0.0f}, {0.0f, 150.0f}, {420, 90});
    cbx::Object& coin = uiRect(engine, "coinIcon", balance.ref(), {0.0f, 0.5f}, {40, 0}, {80, 80});
    coin.add<cbx::UIImage>().picture = "coin";
    cbx::Object& coins =
        uiRect(engine, "shopCoinText", balance.ref(), {0.0f, 0.5f}, {140, 0}, {260, 90});
    addText(coins, "0", 60.0f).align = cbx::UIText::Align::Left;
    uiButton(engine, "shop-close", "Close", panel.ref(), {0.5f, 1.0f}, {0, -50}, {380, 132},
             onController(scene, &gameControllerScript::shopPagedown), ButtonStyle::Quiet);
    scene.shopPage = w.ref();
    scene.shopPanel = panel.ref();
    scene.shopCoinText = coins.ref();
}

void buildClaimWindow(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& w = uiWindow(engine, "propellerClaimWindow", scene.canvas, 25);
    cbx::AnimClip claim;
    claim.duration = 0.65;
    claim.apply = [](cbx::Object& o, float t) {
        if (cbx::Object* icon = o.findInChildren("propellerIcon"))
            icon->localScale = cbx::Vec3(1.0f - 0.8f * t);
    };
    w.add<cbx::Animator>().addState("propellerClaimAnim", claim);
    cbx::Object& panel =
        uiPanel(engine, "claimPanel", w.ref(), {0.0f, 0.0f}, {920, 1000}, "New power-up!");
    cbx::Object& icon =
        uiRect(engine, "propellerIcon", panel.ref(), {0.5f, 0.0f}, {0, 140}, {300, 300});
    auto& picture = icon.add<cbx::UIImage>();
    picture.picture = "propeller";
    picture.color = {0.95f, 0.55f, 0.35f, 1.0f};
    addText(uiRect(engine, "name", panel.ref(), {0.5f, 0.0f}, {0, 480}, {820, 80}), "Propeller",
            60.0f);
    addText(uiRect(engine, "what", panel.ref(), {0.5f, 0.0f}, {0, 610}, {800, 160}),
            "It flies to a box on the board and takes it away, so its cell is free again.", 42.0f)
        .color = {0.8f, 0.85f, 0.95f, 1.0f};
    uiButton(engine, "claim", "Claim", panel.ref(), {0.5f, 1.0f}, {0, -60}, {540, 140},
             onController(scene, &gameControllerScript::propellerWindowClaim),
             ButtonStyle::Primary);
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

    buildLevelWon(engine, scene);
    buildLevelFailed(engine, scene);
    buildShopPage(engine, scene);
    buildClaimWindow(engine, scene);
}

} // namespace scene
