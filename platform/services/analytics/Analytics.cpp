/*
 * Builds one JSON object for each game event and passes it to send(), which gives it to the
 * subclass's deliver() and then keeps it in a short list that takeNew() empties. The local
 * subclass appends the object as a line to a log file, while the recording one can be searched by
 * event name. Trouble with the log goes to a warning callback, so the callers of the event methods
 * get no result to check.
 */
#include "platform/services/analytics/Analytics.h"

#include <cerrno>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SafeFile.h"

namespace cbx::services {

namespace {

// An empty optional becomes a null value, so its key still appears in the event instead of
// vanishing.
template <class T> Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json();
}

// The two flags decide whether a key exists at all, not what it holds: a level_start without a
// tutorial value carries "tutorial" as null and has no "reward" key, while a level_fail has
// neither key.
Json levelJson(const char* name, const LevelEvent& e, bool withReward, bool withTutorial) {
    Json j;
    j["event"] = name;
    j["level"] = e.level;
    j["attempt"] = orNull(e.attempt);
    j["score"] = orNull(e.score);
    if (withReward)
        j["reward"] = orNull(e.reward);
    j["levelCollection1"] = orNull(e.levelCollection1);
    j["levelCollection2"] = orNull(e.levelCollection2);
    j["missionType"] = e.missionType;
    j["missionName"] = e.missionName;
    j["additionalData"] = orNull(e.additionalData);
    if (withTutorial)
        j["tutorial"] = orNull(e.tutorial);
    return j;
}

Json adJson(const char* name, const AdShowEvent& e) {
    return Json::object({{"event", name},
                         {"placement", e.placement},
                         {"network", e.network},
                         {"level", orNull(e.level)},
                         {"extraData", orNull(e.extraData)}});
}

} // namespace

void Analytics::gameStart() { send(Json::object({{"event", "game_start"}})); }

void Analytics::levelStart(const LevelEvent& e) { send(levelJson("level_start", e, false, true)); }

void Analytics::levelComplete(const LevelEvent& e) {
    // Sent before the callback runs, so whoever listens for the level's end already finds this
    // event delivered and in the kept list.
    send(levelJson("level_complete", e, true, true));
    if (levelEnded)
        levelEnded();
}

void Analytics::levelFail(const LevelEvent& e) {
    send(levelJson("level_fail", e, false, false));
    if (levelEnded)
        levelEnded();
}

void Analytics::powerupUsed(const PowerupEvent& e) {
    send(Json::object({{"event", "powerup_used"},
                       {"missionId", e.missionId},
                       {"missionType", e.missionType},
                       {"missionAttempt", e.missionAttempt},
                       {"powerupName", e.powerupName},
                       {"additionalData", orNull(e.additionalData)}}));
}

void Analytics::interstitialShow(const AdShowEvent& e) { send(adJson("interstitial_show", e)); }

void Analytics::rewardedVideoShow(const AdShowEvent& e) { send(adJson("rewarded_show", e)); }

void Analytics::storagePersist(bool granted) {
    send(Json::object({{"event", "storage_persist"}, {"granted", granted}}));
}

std::vector<Json> Analytics::takeNew() {
    std::vector<Json> result;
    // The swap leaves the member empty, so a second call with nothing sent in between returns an
    // empty list.
    result.swap(recent_);
    return result;
}

void Analytics::send(Json event) {
    // Delivery comes first because the event is moved into the list below and would be hollow
    // afterwards.
    deliver(event);
    // Makes room before adding: with 32 events held, the 33rd pushes out the oldest and the size
    // stays at 32.
    if (recent_.size() >= kKeptEvents)
        recent_.erase(recent_.begin()); // a few dozen moves, a few times a level
    recent_.push_back(std::move(event));
}

LocalAnalytics::LocalAnalytics(std::filesystem::path dataDir,
                               Callback<void(const std::string&)> warn)
    : warn_(std::move(warn)) {
    // Otherwise the path stays empty, which deliver() takes as the sign to write nothing.
    if (kHaveFiles && !dataDir.empty())
        file_ = dataDir / "analytics.jsonl";
    if (!warn_)
        warn_ = printColorboxWarning;
}

void LocalAnalytics::deliver(const Json& event) {
    if (!kHaveFiles || file_.empty())
        return;
    // One write per line with O_APPEND: a line is never split by another writer's.
    std::optional<std::filesystem::path> aside;
    const bool written = appendToFile(file_, event.dump() + '\n', &aside);
    if (aside)
        warn_("analytics events are not appended to " + file_.string() + ": " +
              describeError(EMLINK) + "; moved it aside to " + aside->string() +
              " and began a new one");
    if (written || warned_)
        return;
    const int error = errno;
    // Silences only later failure messages; each further event still tries the append, so logging
    // resumes if the file becomes writable.
    warned_ = true;
    // EINVAL / ENXIO: a FIFO, a device or a folder stands where the log should be.
    warn_("analytics events cannot be written to " + file_.string() + ": " +
          (error == EINVAL || error == ENXIO ? "it is not a regular file" : describeError(error)) +
          "; they are not kept in this run");
}

std::vector<Json> RecordingAnalytics::named(const std::string& name) const {
    std::vector<Json> result;
    for (const auto& e : events)
        if (e.value("event", "") == name)
            result.push_back(e);
    return result;
}

Analytics* analytics(Engine& engine) { return engine.services().analytics.get(); }

} // namespace cbx::services
