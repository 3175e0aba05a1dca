/*
 * Simulates full-screen advertisements on the device, with one slot for rewarded and one for
 * interstitial. A slot goes from Empty through Loading to Ready, and back to Empty when shown.
 * Calls change this state at once, while handlers hear of it when pump() runs the queue. Both
 * kinds share showing_, so one advertisement at a time is on screen until end() clears it.
 */
#include "platform/services/ads/LocalAds.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace cbx::services {

namespace {
constexpr int kNoFill = 204;
constexpr int kNotReady = -24;
} // namespace

void LocalAds::initialize() {
    initialized_ = true;
    post([this] { emitInitialized(); });
}

void LocalAds::load(Slot& slot, const std::string& unit) {
    // A load under way or a loaded advertisement makes a new request harmless.
    if (slot.state != Slot::State::Empty)
        return;
    // The wait is in game time: with now_ at 10 and loadSeconds at 2, the first pump at 12 or
    // later settles the slot.
    slot.state = Slot::State::Loading;
    slot.readyAt = now_ + settings_.loadSeconds;
    slot.unit = unit;
}

void LocalAds::loadRewarded(const std::string& unit) { load(rewarded_, unit); }
void LocalAds::loadInterstitial(const std::string& unit) { load(interstitial_, unit); }

bool LocalAds::isRewardedReady(const std::string&) { return rewarded_.state == Slot::State::Ready; }
bool LocalAds::isInterstitialReady(const std::string&) {
    return interstitial_.state == Slot::State::Ready;
}

void LocalAds::show(Kind kind, Slot& slot, const std::string& unit) {
    // A refusal leaves the slot as it was, so an advertisement blocked by another one stays Ready
    // for a later show.
    if (slot.state != Slot::State::Ready || showing_) {
        post([this, kind, unit] {
            const AdError error{kNotReady, showing_ ? "another ad is showing" : "ad not ready"};
            emitTo(kind, [&](const auto& h) {
                if (h.displayFailed)
                    h.displayFailed(unit, error);
            });
        });
        return;
    }
    // Emptied already here, so the next load can start while this one is on screen; showing_ holds
    // its own copy of the unit.
    slot.state = Slot::State::Empty;
    showing_ = Showing{kind, unit, now_};
    post([this, kind, unit] {
        emitTo(kind, [&](const auto& h) {
            if (h.displayed)
                h.displayed(unit);
        });
    });
}

void LocalAds::showRewarded(const std::string& unit, const std::string&, const std::string&) {
    show(Kind::Rewarded, rewarded_, unit);
}
void LocalAds::showInterstitial(const std::string& unit, const std::string&, const std::string&) {
    show(Kind::Interstitial, interstitial_, unit);
}

void LocalAds::createBanner(const std::string&, BannerPosition) {
    bannerCreated_ = true;
    bannerHidden_ = false;
}
// The scene draws the strip in its own colours; the one asked for here is not kept.
void LocalAds::setBannerBackgroundColor(const std::string&, glm::vec4) {}
void LocalAds::hideBanner(const std::string&) { bannerHidden_ = true; }

void LocalAds::settle(Kind kind, Slot& slot) {
    if (slot.state != Slot::State::Loading || slot.readyAt > now_)
        return;
    const std::string unit = slot.unit;
    if (settings_.fill) {
        slot.state = Slot::State::Ready;
        post([this, kind, unit] {
            emitTo(kind, [&](const auto& h) {
                if (h.loaded)
                    h.loaded(unit);
            });
        });
    } else {
        slot.state = Slot::State::Empty;
        post([this, kind, unit] {
            const AdError error{kNoFill, "no fill"};
            emitTo(kind, [&](const auto& h) {
                if (h.loadFailed)
                    h.loadFailed(unit, error);
            });
        });
    }
}

void LocalAds::pump(double now) {
    // Time never runs backwards: pump(5) after pump(8) leaves now_ at 8.
    now_ = std::max(now_, now);
    // Settling comes before the queue runs, so a load that falls due is announced in this same
    // pump.
    settle(Kind::Rewarded, rewarded_);
    settle(Kind::Interstitial, interstitial_);
    queue_.runQueued();
}

// Turning fill off drops Ready slots without an event; a Loading slot still waits its time, then
// fails in settle().
void LocalAds::setFill(bool fill) {
    settings_.fill = fill;
    if (!fill) {
        for (Slot* slot : {&rewarded_, &interstitial_})
            if (slot->state == Slot::State::Ready)
                slot->state = Slot::State::Empty;
    }
}

double LocalAds::secondsLeft() const {
    if (!showing_)
        return 0.0;
    return std::max(0.0, settings_.watchSeconds - (now_ - showing_->startedAt));
}

void LocalAds::end(bool rewarded) {
    if (!showing_)
        return;
    // Copied because showing_ is cleared before the event runs. The reward goes out before hidden,
    // and for the rewarded kind only.
    const Showing ended = *showing_;
    showing_.reset();
    post([this, ended, rewarded] {
        if (ended.kind == Kind::Rewarded && rewarded)
            emitRewarded([&](const RewardedAdHandlers& h) {
                if (h.rewardReceived)
                    h.rewardReceived(ended.unit, AdReward{"coins", 1});
            });
        emitTo(ended.kind, [&](const auto& h) {
            if (h.hidden)
                h.hidden(ended.unit);
        });
    });
}

// Closing early still ends the advertisement, but without the reward.
void LocalAds::closeByPlayer() { end(showing_ && secondsLeft() <= 0.0); }
void LocalAds::finish() { end(true); }
void LocalAds::close() { end(false); }

LocalAds* localAds(Engine& engine) {
    Ads* ads = engine.services().ads.get();
    return ads ? ads->local() : nullptr;
}

} // namespace cbx::services
