// The game's results pinned: fixed seeds and scripts (drags, a cascade, a propeller, a rescue)
// from tests/golden/ must end in the state whose fingerprint tests/golden/fingerprints.txt
// holds, so that any change of what the game does shows as one failing line per script. After
// a change of the rules made on purpose, write the new fingerprints the failure prints there.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/host/common/HostSetup.h"
#include "scene/Scenes.h"
#include "tests/support/JsonLines.h"
#include "tests/support/TestSupport.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(COLORBOX_SOURCE_DIR) / "tests" / "golden";
constexpr int kSeed = 11;

// FNV-1a over the final state line as written, less the debug log (its wording is not a
// result of the game).
std::string fingerprint(nlohmann::json state) {
    state.erase("log");
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : state.dump()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    std::ostringstream out;
    out << std::hex << hash;
    return out.str();
}

std::map<std::string, std::string> pinned() {
    std::map<std::string, std::string> out;
    std::ifstream file(kGolden / "fingerprints.txt");
    for (std::string name, print; file >> name >> print;)
        out[name] = print;
    return out;
}

TEST(Golden, EachScriptEndsInItsPinnedState) {
    const auto expected = pinned();
    ASSERT_EQ(expected.size(), 4u) << "tests/golden/fingerprints.txt lists the four scripts";
    for (const auto& [name, print] : expected) {
        testsupport::TempDir work;
        const std::string script = testsupport::readFile(kGolden / (name + ".script"));
        const auto run =
            testsupport::runColorbox(work, testsupport::headlessArgs(work, kSeed), script);
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        const auto states = testsupport::jsonObjectLines(run.out);
        ASSERT_FALSE(states.empty()) << name;
        EXPECT_EQ(fingerprint(states.back()), print)
            << name << ".script now ends in another state: " << run.out;
    }
}

// A script run from memory (as a page runs one: no files, a store in memory) prints what the
// headless binary prints, so the pinned states hold for it too.
TEST(Golden, AScriptRunFromMemoryEndsInTheSameStates) {
    for (const auto& [name, print] : pinned()) {
        cbx::host::HostStart start;
        start.prefs = std::make_shared<cbx::MemoryPrefStore>();
        start.seed = kSeed;
        start.screenSize = cbx::Vec2(390.0f, 844.0f); // the headless screen, as --screen
        cbx::host::Game game = cbx::host::startGame(std::move(start), cbx::scene::registerScenes);
        cbx::tools::ScriptRunner runner;
        cbx::tools::registerGameCommands(runner);
        std::string error;
        const std::string printed = runner.runText(
            testsupport::readFile(kGolden / (name + ".script")), *game.engine, error);
        EXPECT_EQ(error, "") << name;
        const auto states = testsupport::jsonObjectLines(printed);
        ASSERT_FALSE(states.empty()) << name;
        EXPECT_EQ(fingerprint(states.back()), print) << name << ": " << printed;
    }
}

TEST(Golden, AMistakeInAScriptFromMemoryNamesItsLine) {
    cbx::Engine engine;
    cbx::scene::registerScenes(engine);
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    std::string error;
    const std::string printed = runner.runText("start\ndump\nfly away\ndump\n", engine, error);
    EXPECT_EQ(testsupport::jsonObjectLines(printed).size(), 1u);
    EXPECT_EQ(error.rfind("script:3: unknown command 'fly'", 0), 0u) << error;
}

} // namespace
