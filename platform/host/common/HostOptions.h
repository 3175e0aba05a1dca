#pragma once
// The command line of the native game (desktop window and headless), and the data folder and
// seed it names.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace cbx::host {

struct HostOptions {
    bool headless = false; // --headless: no window even with a display
    bool help = false;     // --help
    bool autoplay = false; // --autoplay: the bot plays instead of a script
    int levels = 1; // --levels N: the bot plays N levels in one process, continuing with coins
    std::filesystem::path dataDir; // --data-dir; empty: defaultDataDir()
    std::uint64_t seed = 0;        // --seed, or a fresh random seed
    bool seedGiven = false;
    std::string script = "-"; // --script FILE, "-" for standard input
    bool scriptGiven = false;
    std::string replay; // --replay FILE: play a recorded run back
    // --screen WxH: the screen a headless run lays its UI out for, in points (a pixel each).
    float screenWidth = 390.0f, screenHeight = 844.0f;
};

// Parses the command line. On a mistake returns nullopt after writing a clear message to err.
std::optional<HostOptions> parseOptions(int argc, char** argv, std::ostream& err);

// The --help text: every option, then `scriptCommands` (the table of script commands).
std::string usage(std::string_view scriptCommands);

// $XDG_DATA_HOME/colorbox, else ~/.local/share/colorbox.
std::filesystem::path defaultDataDir();

// The data folder the options name (or the default), made if missing and locked for this process
// (colorbox.lock); nullopt, with the reason on stderr, when it cannot be used or another game
// holds it.
std::optional<std::filesystem::path> prepareDataDir(const HostOptions& options);
// The seed the options give, or a fresh one from the device.
std::uint64_t resolveSeed(const HostOptions& options);
// A fresh seed from the device.
std::uint64_t freshSeed();

} // namespace cbx::host
