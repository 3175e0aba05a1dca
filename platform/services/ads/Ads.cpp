/*
 * Collects the ad unit identifiers and keeps the lists of event subscribers. The identifiers are
 * settled in layers, built-in values first, then the file, then the environment, with each
 * candidate checked before it replaces what is there. Subscriptions pair an owner with its
 * handlers, and the emit functions walk them in the order they were made, dropping those whose
 * owner is gone. A service calls the emit functions, and the handlers then run at once inside that
 * call.
 */
#include "platform/services/ads/Ads.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/engine/Engine.h"
#include "platform/engine/SafeFile.h"

namespace cbx::services {

AdUnits defaultAdUnits() { return {"3f1c9a7be2d40658", "a84e21c07d9b3f56", "5d02b7e9c41fa863"}; }

bool isAdUnitId(const std::string& text) {
    // The lambda takes unsigned char because std::isxdigit is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    return text.size() == 16 && std::all_of(text.begin(), text.end(),
                                            [](unsigned char c) { return std::isxdigit(c) != 0; });
}

namespace {

// A few lines of unit identifiers; anything far larger is not an ad units file.
constexpr std::size_t kMaxAdsFileBytes = 64 * 1024;

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r");
    // For " ab " first is 1 and last is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, last - first + 1);
}

} // namespace

// Later writes win: a valid environment value replaces one from the file, and of two valid lines
// with the same key the lower one stays.
AdUnits readAdUnits(const std::filesystem::path& dataDir,
                    const Callback<void(const std::string&)>& warn) {
    AdUnits units = defaultAdUnits();
    // A refused value leaves the slot as it was, so one bad entry does not disturb the other
    // identifiers.
    auto take = [&](std::string& slot, const std::string& value, const std::string& where) {
        if (isAdUnitId(value)) {
            slot = value;
        } else if (warn) {
            warn("ad unit '" + quoteForMessage(value) + "' from " + where +
                 " is not 16 hexadecimal digits; the built-in one is used");
        }
    };
    if (!dataDir.empty()) {
        const auto file = dataDir / "ads.txt";
        FileRead read = readRegularFile(file, kMaxAdsFileBytes);
        if (read.status != ReadStatus::Read && read.status != ReadStatus::Missing) {
            // Not read at all: a FIFO would hang the start, /dev/zero would fill the memory.
            const auto aside = keepAside(file);
            if (warn)
                warn("the ad units file " + file.string() + " cannot be read (" + read.why() +
                     "); " +
                     (aside ? "kept it as " + aside->string() : "it could not be moved aside") +
                     " and the built-in units are used");
            // With the text emptied the line loop below makes no pass, and only the environment
            // can still change the units.
            read.text.clear();
        }
        const std::string& text = read.text;
        for (std::size_t at = 0; at < text.size();) {
            // The last line may have no newline: find then gives npos, which min turns into the
            // text's size. For "banner=x" that is 8, so at becomes 9 and the loop ends.
            const std::size_t newline = std::min(text.find('\n', at), text.size());
            std::string line = trim(text.substr(at, newline - at));
            at = newline + 1;
            if (line.empty() || line[0] == '#')
                continue;
            const auto eq = line.find('=');
            const std::string key = eq == std::string::npos ? line : trim(line.substr(0, eq));
            // A bare key without '=' gets an empty value, which take refuses with a warning
            // instead of skipping the line silently.
            const std::string value = eq == std::string::npos ? "" : trim(line.substr(eq + 1));
            const std::string where = file.string();
            if (key == "rewarded")
                take(units.rewarded, value, where);
            else if (key == "banner")
                take(units.banner, value, where);
            else if (key == "interstitial")
                take(units.interstitial, value, where);
            else if (warn)
                warn("unknown line '" + quoteForMessage(line) + "' in " + where +
                     " (expected rewarded=, banner= or interstitial=)");
        }
    }
    // The pointers lead into the local units, so take writes straight into the result.
    const std::pair<const char*, std::string*> vars[] = {
        {"COLORBOX_AD_REWARDED", &units.rewarded},
        {"COLORBOX_AD_BANNER", &units.banner},
        {"COLORBOX_AD_INTERSTITIAL", &units.interstitial}};
    for (const auto& [name, slot] : vars)
        if (const char* value = std::getenv(name); value && *value)
            take(*slot, value, name);
    return units;
}

namespace {
// Relies on owner testing false once its object is gone; remove_if keeps the survivors in
// subscription order.
template <class S> void prune(std::vector<S>& subs) {
    subs.erase(std::remove_if(subs.begin(), subs.end(), [](const S& s) { return !s.owner; }),
               subs.end());
}
// Handlers may subscribe or end their owner while being called: call a copy, check each owner.
template <class S, class F> void deliver(std::vector<S>& subs, const F& call) {
    prune(subs);
    // The copy also fixes who is called: a handler subscribed during this delivery first hears the
    // next event.
    const auto copy = subs;
    for (const auto& s : copy)
        if (s.owner)
            call(s.handlers);
}
} // namespace

void Ads::subscribeInitialized(const ObjectRef& owner, Callback<void()> handler) {
    // Pruning on subscribe as well keeps the list from growing when owners come and go without any
    // event being sent.
    prune(initialized_);
    initialized_.push_back({owner, std::move(handler)});
}
void Ads::subscribeRewarded(const ObjectRef& owner, RewardedAdHandlers handlers) {
    prune(rewarded_);
    rewarded_.push_back({owner, std::move(handlers)});
}
void Ads::subscribeInterstitial(const ObjectRef& owner, InterstitialAdHandlers handlers) {
    prune(interstitial_);
    interstitial_.push_back({owner, std::move(handlers)});
}
void Ads::subscribeBanner(const ObjectRef& owner, BannerAdHandlers handlers) {
    prune(banner_);
    banner_.push_back({owner, std::move(handlers)});
}

void Ads::emitInitialized() {
    // The stored handler may be empty, so it is tested here; for the other kinds the passed call
    // picks the handler and has to make that test.
    deliver(initialized_, [](const Callback<void()>& h) {
        if (h)
            h();
    });
}
void Ads::emitRewarded(const Callback<void(const RewardedAdHandlers&)>& call) {
    deliver(rewarded_, call);
}
void Ads::emitInterstitial(const Callback<void(const InterstitialAdHandlers&)>& call) {
    deliver(interstitial_, call);
}
void Ads::emitBanner(const Callback<void(const BannerAdHandlers&)>& call) {
    deliver(banner_, call);
}
std::size_t Ads::rewardedSubscribers() {
    prune(rewarded_);
    return rewarded_.size();
}

Ads* ads(Engine& engine) { return engine.services().ads.get(); }

} // namespace cbx::services
