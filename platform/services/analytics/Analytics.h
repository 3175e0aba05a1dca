#pragma once
// Analytics events: game start, level start, level complete, level fail, power-up used,
// interstitial show and rewarded video show. Every implementation sees the same event objects
// ({"event": name, argument: value, ...}, absent arguments as null) and the base keeps the ones
// sent since the last takeNew() for the headless state dump.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/Json.h"

namespace cbx {
class Engine;
}

namespace cbx::services {

// Arguments of the level events; fields left empty are "not given" / "none".
struct LevelEvent {
    std::int32_t level = 0;
    std::optional<std::int32_t> attempt;
    std::optional<std::int32_t> score;
    std::optional<std::string> reward; // level complete only
    std::optional<std::string> levelCollection1;
    std::optional<std::string> levelCollection2;
    std::string missionType = "Level";
    std::string missionName = "Level";
    std::optional<Json> additionalData;
    std::optional<bool> tutorial; // level start and complete only
};

struct PowerupEvent {
    std::string missionId;
    std::string missionType;
    std::int32_t missionAttempt = 0;
    std::string powerupName;
    std::optional<Json> additionalData;
};

struct AdShowEvent {
    std::string placement;
    std::string network = "unknown";
    std::optional<std::int32_t> level;
    std::optional<Json> extraData;
};

class Analytics {
  public:
    virtual ~Analytics() = default;

    void gameStart();
    void levelStart(const LevelEvent& e);
    void levelComplete(const LevelEvent& e);
    void levelFail(const LevelEvent& e);
    void powerupUsed(const PowerupEvent& e);
    void interstitialShow(const AdShowEvent& e);
    void rewardedVideoShow(const AdShowEvent& e);
    // The browser's answer when asked to keep the game's stored values for good
    // (navigator.storage.persist(), asked once there is progress or a purchase to lose):
    // {"event": "storage_persist", "granted": true|false}.
    void storagePersist(bool granted);

    // Events sent since the previous call, oldest first: at most the latest kKeptEvents (a bot
    // that never asks would otherwise keep every event of hours of play).
    std::vector<Json> takeNew();
    static constexpr std::size_t kKeptEvents = 32;
    // Told each level's end (a level completed or failed) as its event is sent: the replay
    // recorder writes out what it holds there.
    Callback<void()> levelEnded;

  protected:
    // Delivers one event object ({"event": "level_start", ...}).
    virtual void deliver(const Json& event) = 0;

  private:
    void send(Json event);
    // A vector, not a deque: one container type less in the browser download.
    std::vector<Json> recent_;
};

// The default: appends one JSON object a line to `analytics.jsonl` in the data folder. With
// no data folder nothing is written. A file that cannot be written (a link, a FIFO, a full
// disk) costs the event, not the game; the first such failure is reported through `warn`
// (default: standard error).
class LocalAnalytics : public Analytics {
  public:
    explicit LocalAnalytics(std::filesystem::path dataDir,
                            Callback<void(const std::string&)> warn = {});
    const std::filesystem::path& path() const { return file_; }

  protected:
    void deliver(const Json& event) override;

  private:
    std::filesystem::path file_;
    Callback<void(const std::string&)> warn_;
    bool warned_ = false;
};

// Test double: keeps every event in order.
class RecordingAnalytics : public Analytics {
  public:
    std::vector<Json> events;
    // Events with this "event" name.
    std::vector<Json> named(const std::string& name) const;

  protected:
    void deliver(const Json& event) override { events.push_back(event); }
};

// The engine's analytics service, or nullptr when none is set (then nothing is sent):
//   if (auto* a = analytics(engine())) a->gameStart();
Analytics* analytics(Engine& engine);

} // namespace cbx::services
