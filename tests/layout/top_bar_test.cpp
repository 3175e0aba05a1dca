// What the top bar and the propeller plate say: a tap on the target names the level's target
// for a moment, and the propeller plate shows the stored count, or the price when none is left.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/host/common/HostSetup.h"
#include "scene/Scenes.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

class TopBar : public ::testing::Test {
  protected:
    void run(const std::string& text) {
        if (!engine) {
            cbx::EngineConfig config;
            config.prefs = std::make_shared<cbx::MemoryPrefStore>();
            config.seed = 3;
            config.screenSize = {390, 844};
            engine = std::make_unique<cbx::Engine>(std::move(config));
            cbx::host::installServices(*engine);
            cbx::scene::registerScenes(*engine);
            cbx::tools::registerGameCommands(runner);
            // `look`: notes what the target's hint says at that point of the script.
            runner.addCommand("look",
                              {true,
                               [this](cbx::tools::ScriptContext&, const std::vector<std::string>&) {
                                   looked.push_back(shown("targetHintText"));
                               },
                               "note the hint"});
        }
        std::istringstream in(text);
        std::ostringstream out, err;
        ASSERT_EQ(runner.run(in, *engine, out, err), 0) << err.str();
    }

    // The object's text, or "(hidden)" while it is not in view.
    std::string shown(const std::string& name) const {
        for (const auto& object : engine->objects())
            if (object->name == name) {
                if (!object->activeInHierarchy())
                    return "(hidden)";
                auto* text = object->get<cbx::UIText>();
                return text ? text->text : "(no text)";
            }
        return "(none)";
    }

    std::unique_ptr<cbx::Engine> engine;
    cbx::tools::ScriptRunner runner;
    std::vector<std::string> looked;
};

TEST_F(TopBar, ATapOnTheTargetSaysWhatItIsForAMoment) {
    run("prefs level=5\nstart\nwait 0.5\nlook\npress target\nwait 0.1\nlook\n"
        "wait 1.5\npress target\nwait 2\nlook\nwait 1\nlook\n");
    EXPECT_EQ(looked, (std::vector<std::string>{"(hidden)", "Reach 160 points", "Reach 160 points",
                                                "(hidden)"}))
        << "a second tap shows it anew for its whole time";
}

TEST_F(TopBar, ThePropellerPlateShowsItsCountOrItsPrice) {
    struct Case {
        int stored;
        const char* count;
        const char* price;
    } const cases[] = {{2, "2", "(hidden)"}, {1, "1", "(hidden)"}, {0, "", "40"}};
    for (const Case& c : cases) {
        engine.reset();
        run("prefs level=4 propeller=" + std::to_string(c.stored) + "\nstart\nwait 1\n");
        EXPECT_EQ(shown("propellerPowerUpText"), c.count) << c.stored << " stored";
        EXPECT_EQ(shown("price"), c.price) << c.stored << " stored";
    }
}

} // namespace
