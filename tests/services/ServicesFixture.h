/*
 * Builds the level scene around scripted services and lets a test drive it by hand. startLevel
 * comes first: it writes the starting progress, creates the engine and hands it the fixture's own
 * service objects, so what a test sets on them is what the scene sees. Frames then advance only
 * when a test asks for them. Coin writes and log lines end up in one shared list, which lets a
 * test check which of two effects came first.
 */
#pragma once
// The real level scene with scripted advertising, purchase and review services, an in-memory
// preference store and recording analytics; frames of 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Assets/boxPlaceScript.h"
#include "Assets/coinMultiplierScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/maxAdsScript.h"
#include "Assets/reviewManagerScript.h"
#include "Assets/shopScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"
#include "platform/services/ads/ScriptedAds.h"
#include "platform/services/analytics/Analytics.h"
#include "platform/services/purchases/ScriptedPurchases.h"
#include "platform/services/review/ScriptedReview.h"
#include "scene/DebugBoard.h"
#include "scene/Progress.h"
#include "scene/Scenes.h"
#include "tests/support/JsonPrint.h"
#include "tests/support/LevelScene.h"

namespace services_test {

// Remembers the order of coin writes among the debug log lines.
class OrderedPrefs : public cbx::MemoryPrefStore {
  public:
    // Not owned; while it is null, writes are stored but not recorded, as happens for the starting
    // values in startLevel.
    std::vector<std::string>* order = nullptr;
    // Records the key of each write made through here, not just the coin's, so tests search for
    // "set coin" by name.
    void setDouble(const std::string& key, double value) override {
        if (order)
            order->push_back("set " + key);
        MemoryPrefStore::setDouble(key, value);
    }
};

class ServicesTest : public ::testing::Test {
  protected:
    std::shared_ptr<OrderedPrefs> prefs = std::make_shared<OrderedPrefs>();
    std::shared_ptr<cbx::services::RecordingAnalytics> analytics =
        std::make_shared<cbx::services::RecordingAnalytics>();
    std::shared_ptr<cbx::services::ScriptedAds> ads =
        std::make_shared<cbx::services::ScriptedAds>();
    std::shared_ptr<cbx::services::ScriptedPurchases> store =
        std::make_shared<cbx::services::ScriptedPurchases>();
    std::shared_ptr<cbx::services::ScriptedReview> review =
        std::make_shared<cbx::services::ScriptedReview>();
    // Null until startLevel; the helpers below dereference it unchecked.
    std::unique_ptr<cbx::Engine> engine;
    std::vector<std::string> order; // log lines and coin writes, in order

    void startLevel(std::int32_t level, float coins = 200.0f) {
        prefs->setInt("level", level);
        prefs->setFloat("coin", coins);
        prefs->setInt("propeller", 2);
        // A player who knows the board: no card stops the clock at the start.
        cbx::scene::markAllIntroduced(*prefs);
        // The echo and the preference store push into the same vector, so a log line such as "fail
        // RW" and a "set coin" can be compared by position.
        engine = testsupport::startLevelScene(prefs, 1, analytics, [this](cbx::Engine& e) {
            e.services().ads = ads;
            e.services().purchases = store;
            e.services().review = review;
            e.log().echo = [this](const std::string& line) { order.push_back(line); };
            prefs->order = &order;
        });
    }

    void run(double seconds) { testsupport::runSeconds(*engine, seconds); }
    void frame() { testsupport::runFrames(*engine, 1); }

    cbx::game::gameControllerScript& game() {
        return *engine->find("gameController").get<cbx::game::gameControllerScript>();
    }
    cbx::game::boxPlaceScript& cellAt(int index) {
        return *cbx::scene::cell(*engine, index).get<cbx::game::boxPlaceScript>();
    }
    cbx::game::maxAdsScript& maxAds() {
        return *engine->find("maxAds").get<cbx::game::maxAdsScript>();
    }
    cbx::game::shopScript& shop() { return *engine->find("shop").get<cbx::game::shopScript>(); }
    cbx::game::reviewManagerScript& reviewer() {
        return *engine->find("reviewController").get<cbx::game::reviewManagerScript>();
    }
    // The multiplier bar, shown by opening the level-won window.
    cbx::game::coinMultiplierScript& bar() {
        // The window stays open after the call, so the rest of the test runs with it active.
        game().levelWonUi->setActive(true);
        return *game()
                    .levelWonUi->findInChildren("multiplierBar")
                    ->get<cbx::game::coinMultiplierScript>();
    }
    // Lets the indicator move into a zone (125, 150 or 300) and stops it there, as a reward
    // does; the stopped animation keeps that one flag set.
    void holdZone(cbx::game::coinMultiplierScript& b, int zone) {
        // Reads the flags afresh on each call; a zone other than 125 or 150 is taken as 300.
        auto inZone = [&] { return zone == 125 ? b.m125 : zone == 150 ? b.m150 : b.m300; };
        // At most 600 frames, ten seconds of play; none are run if the indicator is already in the
        // zone.
        for (int i = 0; i < 600 && !inZone(); ++i)
            frame();
        // A failed assertion leaves only this helper; the calling test goes on with the bar still
        // moving.
        ASSERT_TRUE(inZone()) << "the indicator never reached zone " << zone;
        b.object().get<cbx::Animator>()->speed = 0.0f;
    }
    // Delivers the reward callback without any ad having been shown, so a test can pair it with
    // purpose flags left over from an earlier request.
    void reward() {
        ads->emitRewarded([](const cbx::services::RewardedAdHandlers& h) {
            h.rewardReceived("unit", {"coins", 1});
        });
    }
    float coin() const { return prefs->getFloat("coin"); }
    // Counts whole-line matches only; a line that merely contains the text does not count.
    int logCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : engine->log().lines())
            n += l == line;
        return n;
    }
    static std::string text(const cbx::ObjectRef& ref) {
        auto* t = ref.get<cbx::UIText>();
        return t ? t->text : "<no text>";
    }
    // Objects already marked for destruction may still be listed, so they are left out.
    int activeNamed(const std::string& name) const {
        int n = 0;
        for (const auto& o : engine->objects())
            n += o->name == name && o->activeInHierarchy() && !o->markedForDestroy();
        return n;
    }
};

} // namespace services_test
