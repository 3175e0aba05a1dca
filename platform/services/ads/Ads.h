#pragma once
// Advertising mediation: one banner, one interstitial and one rewarded placement, each named by
// its ad unit identifier, with load, readiness and show, and their events. Events always arrive
// on the main loop, from pump(); a handler is dropped once the object that subscribed it is gone.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace cbx {
class Engine;
}

namespace cbx::services {

class LocalAds;

// The three ad unit identifiers, 16 hexadecimal digits each.
struct AdUnits {
    std::string rewarded;
    std::string banner;
    std::string interstitial;
};

// The built-in identifiers, used where the configuration gives none.
AdUnits defaultAdUnits();
bool isAdUnitId(const std::string& text);
// Reads the configuration: the environment variables COLORBOX_AD_REWARDED, COLORBOX_AD_BANNER
// and COLORBOX_AD_INTERSTITIAL, else the file "ads.txt" in the data folder (lines
// "rewarded=...", "banner=...", "interstitial=..."), else the built-in value. A value that is
// not 16 hex digits is skipped with a line through `warn`.
AdUnits readAdUnits(const std::filesystem::path& dataDir,
                    const Callback<void(const std::string&)>& warn = {});

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

struct RewardedAdHandlers {
    Callback<void(const std::string& unit)> loaded;
    Callback<void(const std::string& unit, const AdError&)> loadFailed;
    Callback<void(const std::string& unit)> displayed;
    Callback<void(const std::string& unit)> clicked;
    Callback<void(const std::string& unit)> revenuePaid;
    Callback<void(const std::string& unit)> hidden;
    Callback<void(const std::string& unit, const AdError&)> displayFailed;
    Callback<void(const std::string& unit, const AdReward&)> rewardReceived;
};

struct InterstitialAdHandlers {
    Callback<void(const std::string& unit)> loaded;
    Callback<void(const std::string& unit, const AdError&)> loadFailed;
    Callback<void(const std::string& unit)> displayed;
    Callback<void(const std::string& unit)> clicked;
    Callback<void(const std::string& unit)> hidden;
    Callback<void(const std::string& unit, const AdError&)> displayFailed;
};

struct BannerAdHandlers {
    Callback<void(const std::string& unit)> loaded;
    Callback<void(const std::string& unit, const AdError&)> loadFailed;
    Callback<void(const std::string& unit)> clicked;
    Callback<void(const std::string& unit)> revenuePaid;
    Callback<void(const std::string& unit)> expanded;
    Callback<void(const std::string& unit)> collapsed;
};

class Ads {
  public:
    virtual ~Ads() = default;
    // The on-device stand-in when this is it (its debug controls need it), else nullptr.
    virtual LocalAds* local() { return nullptr; }

    // The identifiers the advertising manager asks for: the host's set-up reads them from the
    // configuration when it installs the service.
    AdUnits units = defaultAdUnits();

    // --- the service ---
    void subscribeInitialized(const ObjectRef& owner, Callback<void()> handler);
    virtual void setUserId(const std::string& id) = 0;
    virtual void setVerboseLogging(bool on) = 0;
    virtual bool isInitialized() const = 0;
    virtual void initialize() = 0;

    // --- events (handlers live as long as `owner`) ---
    void subscribeRewarded(const ObjectRef& owner, RewardedAdHandlers handlers);
    void subscribeInterstitial(const ObjectRef& owner, InterstitialAdHandlers handlers);
    void subscribeBanner(const ObjectRef& owner, BannerAdHandlers handlers);

    // --- placements ---
    virtual void loadRewarded(const std::string& unit) = 0;
    virtual bool isRewardedReady(const std::string& unit) = 0;
    virtual void showRewarded(const std::string& unit, const std::string& placement,
                              const std::string& customData) = 0;
    virtual void loadInterstitial(const std::string& unit) = 0;
    virtual bool isInterstitialReady(const std::string& unit) = 0;
    virtual void showInterstitial(const std::string& unit, const std::string& placement,
                                  const std::string& customData) = 0;
    virtual void createBanner(const std::string& unit, BannerPosition position) = 0;
    virtual void setBannerBackgroundColor(const std::string& unit, glm::vec4 color) = 0;
    virtual void hideBanner(const std::string& unit) = 0;

    // Advances the service to game time `now` and delivers what is due (local services).
    virtual void pump(double /*now*/) {}

    // --- delivery to the live subscribers, in subscription order ---
    void emitInitialized();
    void emitRewarded(const Callback<void(const RewardedAdHandlers&)>& call);
    void emitInterstitial(const Callback<void(const InterstitialAdHandlers&)>& call);
    void emitBanner(const Callback<void(const BannerAdHandlers&)>& call);
    // Live subscriptions of each kind (dead owners are pruned first).
    std::size_t rewardedSubscribers();

  private:
    template <class H> struct Subscription {
        ObjectRef owner;
        H handlers;
    };
    std::vector<Subscription<Callback<void()>>> initialized_;
    std::vector<Subscription<RewardedAdHandlers>> rewarded_;
    std::vector<Subscription<InterstitialAdHandlers>> interstitial_;
    std::vector<Subscription<BannerAdHandlers>> banner_;
};

// The engine's advertising service, or nullptr when none is set.
Ads* ads(Engine& engine);

} // namespace cbx::services
