// The settings panel: it stands the game still while open, its music, sound effects and
// vibration choices are kept in the preference store across starts (a store of the single sound
// switch carries over), a choice that is off reaches no speaker and no vibration motor, and
// "Restore purchases" says what the store found.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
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
        engine->audioOut = [this](const cbx::AudioSource& source) {
            ++(source.loop ? musicOut : soundsOut);
        };
        cbx::scene::registerScenes(*engine);
        runner = std::make_unique<cbx::tools::ScriptRunner>();
        cbx::tools::registerGameCommands(*runner);
        // `look NAME`: notes the text of the object NAME at that point of the script.
        runner->addCommand(
            "look", {true,
                     [this](cbx::tools::ScriptContext&, const std::vector<std::string>& args) {
                         looked.push_back(textOf(args.at(0)));
                     },
                     "NAME  note the object's text"});
    }

    // Runs a script on the engine; returns what `dump` printed, one state per line.
    std::vector<json> run(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out, err;
        EXPECT_EQ(runner->run(in, *engine, out, err), 0) << err.str();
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
    std::unique_ptr<cbx::tools::ScriptRunner> runner;
    int soundsOut = 0, musicOut = 0;
    std::vector<std::string> looked;

    // The text of the object named `name`.
    std::string textOf(const std::string& name) const {
        for (const auto& object : engine->objects())
            if (object->name == name)
                if (auto* text = object->get<cbx::UIText>())
                    return text->text;
        return "(none)";
    }

    // The text of the label of the settings control `control`.
    std::string labelOf(const std::string& control) const {
        for (const auto& object : engine->objects())
            if (object->name == "button " + control)
                if (cbx::Object* label = object->child("label"))
                    return label->get<cbx::UIText>()->text;
        return "(none)";
    }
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
    EXPECT_EQ(names, (std::vector<std::string>{"music", "sound", "vibration", "restore",
                                               "settings-close"}));
}

TEST_F(Settings, AChoiceThatIsOffReachesNoSpeakerAndNoMotor) {
    struct Case {
        const char* prefs;
        bool music, sound, vibration;
    };
    // "soundOff" alone is a store of the single sound switch: its choice holds for both.
    for (const Case c :
         {Case{"", true, true, true}, Case{"soundOff=1", false, false, true},
          Case{"soundOff=0", true, true, true}, Case{"soundOff=1 musicOff=0", true, false, true},
          Case{"musicOff=1", false, true, true}, Case{"vibrationOff=1", true, true, false},
          Case{"soundOff=1 musicOff=1 vibrationOff=1", false, false, false}}) {
        SCOPED_TRACE(c.prefs);
        haptics = std::make_shared<cbx::services::RecordingHaptics>();
        SetUp();
        soundsOut = musicOut = 0;
        // A pick-up and a landing (light impacts, the drop sound), then a container that
        // completes and bursts (soft impacts, the burst sounds).
        const std::string prefs = std::string("prefs level=2 ") + c.prefs + "\n";
        const auto states =
            run(prefs + "debug-dock 1:8 1:1\nstart\nwait 1\ndebug-put 0 1:8\ndrag 1 1\n"
                        "wait 3\ndump\n");
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0]["settings"],
                  (json{{"music", c.music}, {"sound", c.sound}, {"vibration", c.vibration}}));
        EXPECT_EQ(soundsOut > 0, c.sound) << soundsOut << " sounds reached the speaker";
        EXPECT_EQ(musicOut > 0, c.music) << musicOut << " loops reached the speaker";
        EXPECT_EQ(haptics->count(HapticPreset::LightImpact) > 0, c.vibration);
        EXPECT_EQ(haptics->count(HapticPreset::SoftImpact) > 0, c.vibration);
    }
}

TEST_F(Settings, MusicTurnedBackOnPlaysAgain) {
    run("prefs level=2 musicOff=1\nstart\nwait 0.5\npress settings\npress music\nwait 0.1\n");
    EXPECT_EQ(musicOut, 1) << "the loop starts once music is on";
    EXPECT_EQ(labelOf("music"), "Music: On");
    EXPECT_EQ(labelOf("sound"), "Sound effects: On");
    EXPECT_EQ(engine->prefs().getInt("musicOff"), 0);
    EXPECT_EQ(engine->prefs().getInt("soundOff"), 0) << "the effects keep their own choice";
}

TEST_F(Settings, RestorePurchasesSaysWhatItFoundAndThePanelTellsTheBuild) {
    run("prefs level=2\nstart\nwait 0.5\npress settings\nlook restoreText\npress restore\n"
        "look restoreText\npress settings-close\nwait 0.1\npress settings\nlook restoreText\n"
        "look versionText\nlook privacy\n");
    ASSERT_EQ(looked.size(), 5u);
    EXPECT_EQ(looked[0], "");
    EXPECT_EQ(looked[1], "Nothing to restore: every purchase is credited.");
    EXPECT_EQ(looked[2], "") << "an earlier answer is not shown again";
    EXPECT_EQ(looked[3], "Colorbox, build unknown") << "no build given to the engine";
    EXPECT_NE(looked[4].find("on this device"), std::string::npos) << looked[4];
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
    EXPECT_EQ(a[0]["settings"], (json{{"music", true}, {"sound", false}, {"vibration", false}}));
    EXPECT_EQ(b[0]["settings"], (json{{"music", true}, {"sound", false}, {"vibration", true}}));
    EXPECT_EQ(b[0]["windows"]["settings"], false);
    // Under keys of their own, next to the game's.
    const std::string prefs = testsupport::readFile(work.path() / "data" / "prefs.txt");
    EXPECT_NE(prefs.find("soundOff"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("vibrationOff"), std::string::npos) << prefs;
}

} // namespace
