/*
 * Requests advertisements ahead of time, shows them on demand and pays out rewards from the
 * service's callbacks. awake copies the ad unit ids first, because the loads, shows and readiness
 * checks all use them, and then subscribes the handlers. Those feed back into loading: a closed or
 * undisplayable advertisement starts the next load, and a failed load starts a delayed retry,
 * while update polls readiness as a second path to the same loads. The flags revive, placeUnlock
 * and multiplier connect a request to its reward, since onRewardReceived looks at nothing else to
 * choose what to pay. The service is looked up again on each use, and without one no advertisement
 * is loaded.
 */
#include "Assets/maxAdsScript.h"

#include <algorithm>
#include <cmath>

#include "Assets/boxPlaceScript.h"
#include "Assets/coinMultiplierScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/services/ads/Ads.h"
#include "platform/services/analytics/Analytics.h"

namespace cbx::game {

namespace {
constexpr const char* kRewardedPlacement = "rw";

// Sent just before showInterstitial is called, so it counts attempts to show; a later
// displayFailed does not take it back.
void sendInterstitialShow(cbx::Engine& engine) {
    if (auto* a = cbx::services::analytics(engine)) {
        cbx::services::AdShowEvent e;
        e.placement = "interstitial";
        a->interstitialShow(e);
    }
}
} // namespace

maxAdsScript::maxAdsScript() = default;

void maxAdsScript::awake() {
    auto* ads = cbx::services::ads(engine());
    if (!ads) {
        engine().log("maxAds: no advertising service is set up; advertisements are off");
        return;
    }
    // The ad units come from the game's configuration, which the host gave the service.
    rwID = ads->units.rewarded;
    bannerID = ads->units.banner;
    interID = ads->units.interstitial;
    ads->subscribeInitialized(objectRef(), [] {});
    ads->setUserId(engine().deviceUniqueIdentifier());
    ads->setVerboseLogging(true);
    // A service that is already initialized is not started again, but the handlers below are
    // subscribed either way.
    if (!ads->isInitialized())
        ads->initialize();
    InitializeRewardedAds();
    LoadInterstitialAd();
    InitializeBannerAds();
    InitializeInterstitialAds();
    engine().log("MAXXXXXXXXXX");
}

void maxAdsScript::InitializeRewardedAds() {
    auto* ads = cbx::services::ads(engine());
    if (!ads)
        return;
    cbx::services::RewardedAdHandlers h;
    h.loaded = [this](const std::string&) { onAdLoaded(); };
    h.loadFailed = [this](const std::string&, const cbx::services::AdError&) {
        onAdLoadFailed(true);
    };
    h.displayed = [](const std::string&) {};
    h.clicked = [](const std::string&) {};
    h.revenuePaid = [](const std::string&) {};
    // An advertisement that was shown is spent, so the replacement is requested now and not when
    // the player next asks. The purpose flags stay as they are: closing without a reward pays
    // nothing.
    h.hidden = [this](const std::string&) { LoadRewardedAd(); };
    h.displayFailed = [this](const std::string&, const cbx::services::AdError&) {
        LoadRewardedAd();
    };
    h.rewardReceived = [this](const std::string&, const cbx::services::AdReward&) {
        onRewardReceived();
    };
    // The handlers go in before the load, so even a result that comes at once finds them in place.
    ads->subscribeRewarded(objectRef(), std::move(h));
    LoadRewardedAd();
}

void maxAdsScript::InitializeInterstitialAds() {
    auto* ads = cbx::services::ads(engine());
    if (!ads)
        return;
    cbx::services::InterstitialAdHandlers h;
    h.loaded = [this](const std::string&) { onAdLoaded(); };
    h.loadFailed = [this](const std::string&, const cbx::services::AdError&) {
        onAdLoadFailed(false);
    };
    h.displayed = [this](const std::string&) { engine().log("INTER DISPLAY"); };
    h.clicked = [](const std::string&) {};
    h.hidden = [this](const std::string&) { LoadInterstitialAd(); };
    h.displayFailed = [this](const std::string&, const cbx::services::AdError&) {
        LoadInterstitialAd();
        engine().log("INTER DISPLAY");
    };
    ads->subscribeInterstitial(objectRef(), std::move(h));
    LoadInterstitialAd();
}

void maxAdsScript::InitializeBannerAds() {
    auto* ads = cbx::services::ads(engine());
    if (!ads)
        return;
    ads->createBanner(bannerID, cbx::services::BannerPosition::BottomCenter);
    ads->setBannerBackgroundColor(bannerID, {1.0f, 1.0f, 1.0f, 1.0f});
    // All banner handlers are empty: unlike the other two placements, the banner has no reload or
    // retry in this class.
    cbx::services::BannerAdHandlers h;
    h.loaded = [](const std::string&) {};
    h.loadFailed = [](const std::string&, const cbx::services::AdError&) {};
    h.clicked = [](const std::string&) {};
    h.revenuePaid = [](const std::string&) {};
    h.expanded = [](const std::string&) {};
    h.collapsed = [](const std::string&) {};
    ads->subscribeBanner(objectRef(), std::move(h));
}

void maxAdsScript::update() {
    auto* ads = cbx::services::ads(engine());
    if (!ads) {
        rwReady = false;
        return;
    }
    if (!ads->isInterstitialReady(interID))
        LoadInterstitialAd();
    if (!ads->isRewardedReady(rwID)) {
        rwReady = false;
        LoadRewardedAd();
    }
    // Readiness is asked a second time, not taken from an else branch, so a load that finishes at
    // once raises rwReady in the same pass.
    if (!rwReady && ads->isRewardedReady(rwID))
        rwReady = true;
}

void maxAdsScript::ShowRewardedAd() {
    auto* ads = cbx::services::ads(engine());
    if (ads && ads->isRewardedReady(rwID)) {
        if (auto* a = cbx::services::analytics(engine())) {
            cbx::services::AdShowEvent e;
            // adInfo is read at this moment, so it has to be set before the call; it labels the
            // analytics event only, while the service gets kRewardedPlacement.
            e.placement = adInfo;
            a->rewardedVideoShow(e);
        }
        ads->showRewarded(rwID, kRewardedPlacement, "");
        return;
    }
    // Nothing was ready. The purpose flags are not cleared on this path, so a reward earned from a
    // later show still finds them set.
    engine().log("rewarded hazir degil");
    LoadRewardedAd();
    if (adsNotLoadedText) {
        cbx::ObjectRef notice =
            engine().instantiate(adsNotLoadedText, cbx::Vec3(0.0f), std::nullopt, canvas);
        if (notice)
            notice->setActive(true);
    }
}

void maxAdsScript::ShowInterstitialAd() {
    auto* ads = cbx::services::ads(engine());
    if (ads && ads->isInterstitialReady(interID)) {
        sendInterstitialShow(engine());
        ads->showInterstitial(interID, "", "");
        return;
    }
    engine().log("Insterstitial hazir degil");
    LoadInterstitialAd();
}

// Goes straight to the show without asking about readiness and without starting a load; interReady
// gives a caller that answer beforehand.
void maxAdsScript::adBreakContinue() {
    sendInterstitialShow(engine());
    if (auto* ads = cbx::services::ads(engine()))
        ads->showInterstitial(interID, "", "");
}

bool maxAdsScript::interReady() {
    auto* ads = cbx::services::ads(engine());
    return ads && ads->isInterstitialReady(interID);
}

void maxAdsScript::hideBanner() {
    if (auto* ads = cbx::services::ads(engine()))
        ads->hideBanner(bannerID);
}

void maxAdsScript::LoadInterstitialAd() {
    if (auto* ads = cbx::services::ads(engine()))
        ads->loadInterstitial(interID);
}

void maxAdsScript::LoadRewardedAd() {
    if (auto* ads = cbx::services::ads(engine()))
        ads->loadRewarded(rwID);
}

// True while the level is failed and its fail window is visible with neither "down" nor
// "secondWindow" set. A window without an Animator has no pages to check, so being visible is
// enough.
bool maxAdsScript::reviveApplies() const {
    auto* game = gameController.get<gameControllerScript>();
    if (!game || !game->levelFailed || !game->levelFailUi)
        return false;
    cbx::Object* window = game->levelFailUi.get();
    if (!window->activeInHierarchy())
        return false;
    // In view on its first page: the level waits for a continue.
    if (auto* animator = window->get<cbx::Animator>())
        return !animator->getBool("down") && !animator->getBool("secondWindow");
    return true;
}

// The three flags are tested one after another, not as alternatives: with placeUnlock and
// multiplier both set, one reward serves both. Each flag is cleared before its action runs, so it
// is used up even when the action turns out not to apply.
void maxAdsScript::onRewardReceived() {
    if (revive) {
        revive = false;
        // A revive asked for when no advertisement was ready must not continue a level that
        // has meanwhile been continued or was never failed.
        if (reviveApplies()) {
            if (auto* game = gameController.get<gameControllerScript>())
                game->rwFailContinue();
        } else {
            engine().log("revive reward dropped: the level is not waiting for a continue");
        }
    }
    if (placeUnlock) {
        placeUnlock = false;
        // Unlocking a cell twice would count it twice among the usable cells.
        auto* cell = unlockingPlace.get<boxPlaceScript>();
        if (cell && cell->locked && cell->rwLocked)
            cell->unlock();
    }
    if (multiplier) {
        multiplier = false;
        // multiplierCoinSet pays at most once per level, whatever arrives here.
        if (auto* bar = multiplierUi.get<coinMultiplierScript>())
            bar->multiplierStop();
    }
}

// Both placements share this counter, so a loaded interstitial also brings the rewarded
// placement's next retry back to the shortest delay.
void maxAdsScript::onAdLoaded() { retryAttempt = 0; }

// Doubles up to a ceiling: attempt 1 gives 2 seconds, attempt 3 gives 8, and attempt 6 or any
// later one gives 64.
float maxAdsScript::retryDelay(std::int32_t attempt) {
    return static_cast<float>(std::pow(2.0, std::min(6, attempt)));
}

void maxAdsScript::onAdLoadFailed(bool rewardedPlacement) {
    // Counted before the delay is worked out, so the first failure waits 2 seconds and not 1. The
    // bound keeps the counter from overflowing and does not change the delay, which stops growing
    // at 6.
    if (retryAttempt < 1000000)
        ++retryAttempt;
    const double delay = retryDelay(retryAttempt);
    if (rewardedPlacement)
        invoke(&maxAdsScript::LoadRewardedAd, delay);
    else
        invoke(&maxAdsScript::LoadInterstitialAd, delay);
}

} // namespace cbx::game
