#pragma once
// The headless host: no window, a fixed frame of 1/60 s, driven by a script or the bot.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace cbx {
struct EngineConfig;
}

namespace cbx::headless {

class ScriptRunner;

struct HeadlessOptions {
    bool headless = false; // --headless given (the only host so far either way)
    bool help = false;     // --help
    bool autoplay = false; // --autoplay: the bot plays instead of a script
    int levels = 1; // --levels N: the bot plays N levels in one process, continuing with coins
    std::filesystem::path dataDir; // --data-dir; empty: defaultDataDir()
    std::uint64_t seed = 0;        // --seed, or a fresh random seed
    bool seedGiven = false;
    std::string script = "-"; // --script FILE, "-" for standard input
};

// Parses the command line. On a mistake returns nullopt after writing a clear message to err.
std::optional<HeadlessOptions> parseOptions(int argc, char** argv, std::ostream& err);

// The --help text: every option, and the script commands the runner knows.
std::string usage(const ScriptRunner& runner);

// $XDG_DATA_HOME/colorbox, else ~/.local/share/colorbox.
std::filesystem::path defaultDataDir();

// The data folder the options name (or the default), made if missing; nullopt, with the reason
// on stderr, when it cannot be used.
std::optional<std::filesystem::path> prepareDataDir(const HeadlessOptions& options);
// The seed the options give, or a fresh one from the device.
std::uint64_t resolveSeed(const HeadlessOptions& options);
// What every host starts its engine with: the data folder, the seed and the preferences file
// "prefs.txt" in the folder, whose warnings go to stderr.
EngineConfig engineConfig(const std::filesystem::path& dataDir, std::uint64_t seed);

// Runs the game headless; returns the process exit code (0, 1 on a script error, 2 when the
// data folder cannot be made). `moreCommands` adds script commands of the build (screenshots).
int runHeadless(const HeadlessOptions& options,
                const std::function<void(ScriptRunner&)>& moreCommands = {});

} // namespace cbx::headless
