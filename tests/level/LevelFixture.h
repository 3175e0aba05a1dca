#pragma once
// Drives the real level scene: an engine with an in-memory preference store and a recording
// analytics double, the scene loaded with loadSceneNow, frames of 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/levelControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "platform/services/analytics/Analytics.h"
#include "scene/Progress.h"
#include "scene/Scenes.h"
#include "tests/support/JsonPrint.h"
#include "tests/support/LevelScene.h"

class LevelTest : public ::testing::Test {
  protected:
    std::shared_ptr<cbx::MemoryPrefStore> prefs = std::make_shared<cbx::MemoryPrefStore>();
    std::shared_ptr<cbx::services::RecordingAnalytics> analytics =
        std::make_shared<cbx::services::RecordingAnalytics>();
    std::unique_ptr<cbx::Engine> engine;

    // Stores the given level (none: a first start) and loads the scene.
    void startLevel(std::optional<std::int32_t> level = std::nullopt, std::uint64_t seed = 1) {
        if (level)
            prefs->setInt("level", *level);
        // A player who knows the board: no card stops the clock at the start.
        cbx::scene::markAllIntroduced(*prefs);
        engine = testsupport::startLevelScene(prefs, seed, analytics);
    }

    void run(double seconds) { testsupport::runSeconds(*engine, seconds); }

    cbx::game::gameControllerScript& game() {
        auto* g = engine->find("gameController").get<cbx::game::gameControllerScript>();
        EXPECT_NE(g, nullptr);
        return *g;
    }
    cbx::game::levelControllerScript& layout() {
        auto* l = engine->find("levelController").get<cbx::game::levelControllerScript>();
        EXPECT_NE(l, nullptr);
        return *l;
    }
    cbx::game::boxPlaceScript& cell(int index) {
        auto* c =
            layout().places.at(static_cast<std::size_t>(index)).get<cbx::game::boxPlaceScript>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Containers in the scene, in creation order.
    std::vector<cbx::Object*> containers() {
        std::vector<cbx::Object*> result;
        for (const auto& ref : engine->findAllWithTag("container"))
            if (!ref->markedForDestroy())
                result.push_back(ref.get());
        return result;
    }
    std::vector<cbx::Object*> placedContainers() {
        std::vector<cbx::Object*> result;
        for (cbx::Object* o : containers())
            if (o->get<cbx::game::containerScript>()->placed)
                result.push_back(o);
        return result;
    }
    static std::string text(const cbx::ObjectRef& ref) {
        auto* t = ref.get<cbx::UIText>();
        return t ? t->text : "<no text>";
    }
    // Ball colours slot by slot (-1 for an empty slot).
    static std::vector<int> slots(const cbx::game::containerScript& c);
    int countEvents(const std::string& name) const {
        return static_cast<int>(analytics->named(name).size());
    }
};
