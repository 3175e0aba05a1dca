// The settings panel: it stands the game still while open, its sound and vibration choices are
// kept in the preference store across starts, and a choice that is off reaches no speaker and no
// vibration motor.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/host/common/HostSetup.h"
#include "platform/services/haptics/Haptics.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"
#include "tests/support/JsonLines.h"
#include "tests/support/TestSupport.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

using cbx::services::HapticPreset;
using nlohmann::json;

class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        cbx::EngineConfig config;
        config.prefs = std::make_shared<cbx::MemoryPrefStore>();
        config.seed = 5;
        config.screenSize = {390.0f, 844.0f};
        engine = std::make_unique<cbx::Engine>(std::move(config));
        engine->services().haptics = haptics;
        cbx::host::installServices(*engine);
        engine->audioOut = [this](const cbx::AudioSource&) { ++soundsOut; };
        cbx::scene::registerScenes(*engine);
    }

    // Runs script lines on the engine; returns what `dump` printed, one state per line.
    std::vector<json> run(const std::string& text) {
        cbx::tools::ScriptRunner runner;
        cbx::tools::registerGameCommands(runner);
        std::istringstream in(text);
        std::ostringstream out, err;
        EXPECT_EQ(runner.run(in, *engine, out, err), 0) << err.str();
        std::vector<json> states;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{')
                states.push_back(json::parse(line));
        return states;
    }

    std::shared_ptr<cbx::services::RecordingHaptics> haptics =
        std::make_shared<cbx::services::RecordingHaptics>();
    std::unique_ptr<cbx::Engine> engine;
    int soundsOut = 0;
};

TEST_F(Settings, ThePanelStandsTheGameStill) {
    const auto states = run("prefs level=2\nstart\nwait 0.5\npress settings\ndump\nwait 2\n"
                            "drag 0 5\ndump\npress settings-close\nwait 1\ndump\n");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["windows"]["settings"], true);
    EXPECT_EQ(states[1]["windows"]["settings"], true);
    // Neither the wait nor a drag under the panel moves the game on.
    EXPECT_EQ(states[1]["time"], states[0]["time"]);
    EXPECT_EQ(states[1]["containers"], states[0]["containers"]);
    EXPECT_EQ(states[2]["windows"]["settings"], false);
    EXPECT_GT(states[2]["time"].get<double>(), states[1]["time"].get<double>() + 0.9);
    // While it is open only its own controls can be pressed.
    std::vector<std::string> names;
    for (const json& c : states[0]["controls"])
        names.push_back(c["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"sound", "vibration", "settings-close"}));
}

TEST_F(Settings, AChoiceThatIsOffReachesNoSpeakerAndNoMotor) {
    struct Case {
        const char* prefs;
        bool sound, vibration;
    };
    for (const Case c :
         {Case{"", true, true}, Case{"soundOff=1", false, true},
          Case{"vibrationOff=1", true, false}, Case{"soundOff=1 vibrationOff=1", false, false}}) {
        SCOPED_TRACE(c.prefs);
        haptics = std::make_shared<cbx::services::RecordingHaptics>();
        SetUp();
        soundsOut = 0;
        // A pick-up and a landing (light impacts, the drop sound), then a container that
        // completes and bursts (soft impacts, the burst sounds).
        const std::string prefs = std::string("prefs level=2 ") + c.prefs + "\n";
        const auto states =
            run(prefs + "debug-dock 1:8 1:1\nstart\nwait 1\ndebug-put 0 1:8\ndrag 1 1\n"
                        "wait 3\ndump\n");
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0]["settings"], (json{{"sound", c.sound}, {"vibration", c.vibration}}));
        EXPECT_EQ(soundsOut > 0, c.sound) << soundsOut << " sounds reached the speaker";
        EXPECT_EQ(haptics->count(HapticPreset::LightImpact) > 0, c.vibration);
        EXPECT_EQ(haptics->count(HapticPreset::SoftImpact) > 0, c.vibration);
    }
}

TEST(SettingsStore, ChoicesAreKeptAcrossStarts) {
    testsupport::TempDir work;
    const auto first = testsupport::runColorbox(
        work, testsupport::headlessArgs(work),
        "start\npress settings\npress sound\npress vibration\ndump\npress vibration\n"
        "press settings-close\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto second =
        testsupport::runColorbox(work, testsupport::headlessArgs(work), "start\ndump\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto a = testsupport::jsonLines(first.out);
    const auto b = testsupport::jsonLines(second.out);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0]["settings"], (json{{"sound", false}, {"vibration", false}}));
    EXPECT_EQ(b[0]["settings"], (json{{"sound", false}, {"vibration", true}}));
    EXPECT_EQ(b[0]["windows"]["settings"], false);
    // Under keys of their own, next to the game's.
    const std::string prefs = testsupport::readFile(work.path() / "data" / "prefs.txt");
    EXPECT_NE(prefs.find("soundOff"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("vibrationOff"), std::string::npos) << prefs;
}

} // namespace
