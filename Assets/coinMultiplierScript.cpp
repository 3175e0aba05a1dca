/*
 * Shows the factor under the moving indicator and turns it into a coin payment. While the animator
 * runs, update() copies the zone flags into both labels. multiplierRw() freezes the indicator,
 * stores the current factor and requests the rewarded advertisement; multiplierStop() passes a
 * factor to the game controller. Both first check that the window has not moved on, since that can
 * happen between the two calls.
 */
#include "Assets/coinMultiplierScript.h"

#include "Assets/gameControllerScript.h"
#include "Assets/maxAdsScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "platform/services/ads/Ads.h"

namespace cbx::game {

void coinMultiplierScript::start() { maxAds = engine().find("maxAds"); }

void coinMultiplierScript::setLabel(const char* label) {
    for (const auto& ref : {multiplierText, multiplierText2})
        if (auto* text = ref.get<cbx::UIText>())
            text->text = label;
}

void coinMultiplierScript::update() {
    auto* animator = object().get<cbx::Animator>();
    // Once the speed is 0 the labels keep the text of the zone where the indicator stopped.
    if (animator && animator->speed > 0.0f) {
        if (m125)
            setLabel("x1.25");
        if (m150)
            setLabel("x1.5");
        if (m300)
            setLabel("x2");
    }
    auto* ads = maxAds.get<maxAdsScript>();
    // Without an advertising manager the button gets the inactive picture.
    if (auto* image = multipButSprite.get<cbx::UIImage>())
        image->picture = ads && ads->rwReady ? activeGreen : inactiveBut;
}

namespace {
// The multiplier is over once it has paid or the level-won window has moved on from it: its
// controls may still be on screen while they fold away, and take nothing then.
bool movedOn(gameControllerScript& game) {
    // A missing window or animator counts as not moved on, so it does not block the multiplier.
    auto* window = game.levelWonUi.get<cbx::Animator>();
    return window && window->getBool("multiplierGo");
}

bool multiplierOver(cbx::Engine& engine) {
    auto* game = engine.find("gameController").get<gameControllerScript>();
    return game && (game->multiplierUsed || movedOn(*game));
}
} // namespace

float coinMultiplierScript::flaggedFactor() const {
    if (m125)
        return 1.25f;
    if (m150)
        return 1.5f;
    if (m300)
        return 2.0f;
    return 0.0f;
}

void coinMultiplierScript::multiplierRw() {
    if (multiplierOver(engine()))
        return;
    auto* ads = maxAds.get<maxAdsScript>();
    auto* service = cbx::services::ads(engine());
    if (!ads || !service || !service->isRewardedReady(ads->rwID))
        return;
    if (auto* animator = object().get<cbx::Animator>())
        animator->speed = 0.0f;
    takenFactor_ = flaggedFactor();
    // The request's details are filled in before the advertisement is shown, so they are in place
    // whenever its result comes.
    ads->multiplier = true;
    ads->multiplierUi = objectRef();
    ads->adInfo = "multiplier";
    ads->ShowRewardedAd();
}

void coinMultiplierScript::multiplierStop() {
    if (auto* animator = object().get<cbx::Animator>())
        animator->speed = 0.0f;
    auto* game = engine().find("gameController").get<gameControllerScript>();
    if (!game || movedOn(*game))
        return; // a reward that comes after the window moved on from the multiplier pays nothing
    // The stored factor wins over the current flags: with 1.5 stored and m300 set by now, 1.5 is
    // paid. The flags below serve only when nothing was stored.
    if (takenFactor_ > 0.0f) {
        game->multiplierCoinSet(takenFactor_);
        return;
    }
    if (m125)
        game->multiplierCoinSet(1.25f);
    if (m150)
        game->multiplierCoinSet(1.5f);
    if (m300)
        game->multiplierCoinSet(2.0f);
}

} // namespace cbx::game
