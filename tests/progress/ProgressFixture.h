#pragma once
// The level scene driven by headless script lines on an engine of its own, with an in-memory
// store the test can read and seed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/host/common/HostSetup.h"
#include "scene/Scenes.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cbx::EngineConfig config;
        config.prefs = prefs;
        config.seed = 5;
        config.screenSize = {390.0f, 844.0f};
        engine = std::make_unique<cbx::Engine>(std::move(config));
        cbx::host::installServices(*engine);
        cbx::scene::registerScenes(*engine);
    }

    // Runs script lines, the first of them starting the level scene afresh (as `start`, or the
    // first command that needs the scene); returns what `dump` printed, one state per line.
    std::vector<nlohmann::json> run(const std::string& text) {
        cbx::tools::ScriptRunner runner;
        cbx::tools::registerGameCommands(runner);
        std::istringstream in(text);
        std::ostringstream out, err;
        EXPECT_EQ(runner.run(in, *engine, out, err), 0) << err.str();
        std::vector<nlohmann::json> states;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{')
                states.push_back(nlohmann::json::parse(line));
        return states;
    }

    // Runs the loaded scene on for `seconds` of frames.
    void frames(double seconds) {
        const int count = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < count; ++i)
            engine->frame(1.0 / 60.0);
    }

    bool shown(const char* name) {
        cbx::ObjectRef found = engine->find(name);
        return found && found->activeInHierarchy();
    }

    static std::vector<std::string> controls(const nlohmann::json& state) {
        std::vector<std::string> names;
        for (const auto& c : state["controls"])
            names.push_back(c["name"]);
        return names;
    }

    std::shared_ptr<cbx::MemoryPrefStore> prefs = std::make_shared<cbx::MemoryPrefStore>();
    std::unique_ptr<cbx::Engine> engine;
};
