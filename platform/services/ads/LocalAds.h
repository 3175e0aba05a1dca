#pragma once
// The local advertising network: loads complete after a short delay, or fail while the fill is
// off; a shown advertisement is an in-game full-screen card with a countdown and a close
// control, and a rewarded one pays only when watched to the end. The banner is a strip at the
// bottom of the screen. The scene draws the card and the strip from the state read here.
#include <optional>
#include <string>

#include "platform/engine/Callback.h"
#include "platform/services/EventQueue.h"
#include "platform/services/ads/Ads.h"

namespace cbx::services {

class LocalAds : public Ads {
  public:
    LocalAds* local() override { return this; }
    enum class Kind { Rewarded, Interstitial };
    struct Settings {
        bool fill = true;          // loads succeed
        double loadSeconds = 0.5;  // from a load request to its result
        double watchSeconds = 5.0; // the card's countdown
    };

    LocalAds() = default;
    explicit LocalAds(Settings settings) : settings_(settings) {}

    void setUserId(const std::string& id) override { userId_ = id; }
    void setVerboseLogging(bool on) override { verbose_ = on; }
    bool isInitialized() const override { return initialized_; }
    void initialize() override;

    void loadRewarded(const std::string& unit) override;
    bool isRewardedReady(const std::string& unit) override;
    void showRewarded(const std::string& unit, const std::string& placement,
                      const std::string& customData) override;
    void loadInterstitial(const std::string& unit) override;
    bool isInterstitialReady(const std::string& unit) override;
    void showInterstitial(const std::string& unit, const std::string& placement,
                          const std::string& customData) override;
    void createBanner(const std::string& unit, BannerPosition position) override;
    void setBannerBackgroundColor(const std::string& unit, glm::vec4 color) override;
    void hideBanner(const std::string& unit) override;

    void pump(double now) override;

    // --- availability (script `ads fill=on|off`): off also drops what is loaded ---
    void setFill(bool fill);
    bool fill() const { return settings_.fill; }

    // --- the card showing now ---
    bool showing() const { return showing_.has_value(); }
    Kind showingKind() const { return showing_ ? showing_->kind : Kind::Rewarded; }
    // Seconds left on the countdown (0 once watched to the end).
    double secondsLeft() const;
    // The player's close control: pays a rewarded card only when its countdown has run out.
    void closeByPlayer();
    // Ends the card now with its reward (a rewarded card) or without.
    void finish();
    void close();

    bool bannerVisible() const { return bannerCreated_ && !bannerHidden_; }
    const std::string& userId() const { return userId_; }
    bool verbose() const { return verbose_; }

  private:
    struct Slot {
        enum class State { Empty, Loading, Ready } state = State::Empty;
        double readyAt = 0.0;
        std::string unit;
    };
    struct Showing {
        Kind kind;
        std::string unit;
        double startedAt;
    };
    void load(Slot& slot, const std::string& unit);
    void show(Kind kind, Slot& slot, const std::string& unit);
    void end(bool rewarded);
    void settle(Kind kind, Slot& slot);
    // Both kinds' handler sets share their event names: `call` reaches the kind's subscribers.
    template <class Call> void emitTo(Kind kind, const Call& call) {
        if (kind == Kind::Rewarded)
            emitRewarded(call);
        else
            emitInterstitial(call);
    }
    // Events wait for the next pump so a handler never runs inside the call that caused it.
    void post(Callback<void()> event) { queue_.post(std::move(event)); }

    Settings settings_;
    bool initialized_ = false;
    bool verbose_ = false;
    std::string userId_;
    double now_ = 0.0;
    Slot rewarded_;
    Slot interstitial_;
    std::optional<Showing> showing_;
    bool bannerCreated_ = false;
    bool bannerHidden_ = false;
    EventQueue queue_;
};

// The engine's advertising service when it is the local one, or nullptr.
LocalAds* localAds(Engine& engine);

} // namespace cbx::services
