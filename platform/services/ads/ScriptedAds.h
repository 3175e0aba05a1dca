/*
 * Stands in for an ad service in tests by writing its commands to a list of strings and answering
 * queries from public flags. Nothing happens by itself: loading does not change readiness, and
 * showing sends no event. A test sets the flags, runs the code under test, fires events through
 * the inherited emit functions, which call handlers immediately, and then inspects the list.
 */
#pragma once
// Test double of the advertising service: records every call in order and lets the test decide
// readiness; the test fires the service's events itself through the emit* operations.
#include <string>
#include <vector>

#include "platform/services/ads/Ads.h"

namespace cbx::services {

class ScriptedAds : public Ads {
  public:
    bool initialized = false;
    bool rewardedReady = false;
    bool interstitialReady = false;
    std::vector<std::string> calls; // "loadRewarded UNIT", "showRewarded UNIT rw", ...

    void setUserId(const std::string& id) override { calls.push_back("setUserId " + id); }
    void setVerboseLogging(bool on) override {
        calls.push_back(std::string("setVerboseLogging ") + (on ? "true" : "false"));
    }
    bool isInitialized() const override { return initialized; }
    void initialize() override {
        calls.push_back("initialize");
        // Only the flag changes; subscribers hear nothing until the test calls emitInitialized().
        initialized = true;
    }
    void loadRewarded(const std::string& unit) override { calls.push_back("loadRewarded " + unit); }
    // The readiness queries ignore the unit and leave no entry in calls, so polling does not
    // disturb the recorded order.
    bool isRewardedReady(const std::string&) override { return rewardedReady; }
    void showRewarded(const std::string& unit, const std::string& placement,
                      const std::string& customData) override {
        calls.push_back("showRewarded " + unit + " " + placement + customData);
    }
    void loadInterstitial(const std::string& unit) override {
        calls.push_back("loadInterstitial " + unit);
    }
    bool isInterstitialReady(const std::string&) override { return interstitialReady; }
    void showInterstitial(const std::string& unit, const std::string& placement,
                          const std::string& customData) override {
        calls.push_back("showInterstitial " + unit + placement + customData);
    }
    void createBanner(const std::string& unit, BannerPosition position) override {
        calls.push_back("createBanner " + unit +
                        (position == BannerPosition::BottomCenter ? " bottom" : " top"));
    }
    void setBannerBackgroundColor(const std::string& unit, glm::vec4) override {
        // The colour is left out of the entry, so a test can check that the call was made but not
        // which colour it had.
        calls.push_back("setBannerBackgroundColor " + unit);
    }
    void hideBanner(const std::string& unit) override { calls.push_back("hideBanner " + unit); }

    // How many recorded calls start with `prefix`.
    int count(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 matches only at the start of the entry. "load" therefore counts
        // both loadRewarded and loadInterstitial entries, and an empty prefix counts them all.
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0)
                ++n;
        return n;
    }
};

} // namespace cbx::services
