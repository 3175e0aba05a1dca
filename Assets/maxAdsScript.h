#pragma once
// The advertising manager: starts the advertising service, keeps one interstitial and one
// rewarded advertisement loaded, creates the banner, shows advertisements when asked and
// routes a received reward by the purpose flags that the askers set.
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

namespace cbx::game {

class maxAdsScript : public cbx::Component {
  public:
    maxAdsScript();

    // --- fields, in declaration order ---
    cbx::ObjectRef gameController;
    std::string rwID;
    bool revive = false;
    bool placeUnlock = false;
    bool multiplier = false;
    cbx::ObjectRef unlockingPlace;
    cbx::ObjectRef multiplierUi;
    std::string adInfo;
    bool rwReady = false;
    cbx::ObjectRef canvas;
    // The notice that no advertisement is ready; each use clones it under canvas.
    cbx::Prefab adsNotLoadedText;

    void awake() override;
    void update() override;

    void ShowRewardedAd();
    void ShowInterstitialAd();
    bool interReady();
    void interReadyCheck() {}
    void loadInter() { LoadInterstitialAd(); }
    void hideBanner();
    void InitializeRewardedAds();
    void InitializeInterstitialAds();
    void InitializeBannerAds();

    // Reward received: serves every purpose flag that is set, in the order revive, place
    // unlock, multiplier.
    void onRewardReceived();
    // Loaded and load failed of either placement; a failure retries the placement's load
    // after 2^min(6, retryAttempt) seconds.
    void onAdLoaded();
    void onAdLoadFailed(bool rewardedPlacement);
    // The delay of the next retry after `attempt` failures in a row.
    static float retryDelay(std::int32_t attempt);

    std::int32_t retryAttemptForTests() const { return retryAttempt; }
    const std::string& interIdForTests() const { return interID; }

  private:
    void adBreakContinue();
    void LoadInterstitialAd();
    void LoadRewardedAd();
    // A stale flag may outlive its asker: each purpose is served only while it still applies.
    bool reviveApplies() const;

    std::string bannerID;
    std::string interID;
    std::int32_t retryAttempt = 0;

  public:
    // For the scene's animation events, which reach it by name.
    void runAdBreakContinue() { adBreakContinue(); }
};

} // namespace cbx::game
