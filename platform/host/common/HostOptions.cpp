/*
 * Turns the command line into a HostOptions, then settles the two things a run needs from it, a
 * locked data folder and a seed. parseOptions() looks each argument up in a table whose entries
 * check and store their own value, and the rules between options are checked once all arguments
 * are read. Mistakes are written to a stream and come back as an empty optional, so the caller
 * decides how to exit. prepareDataDir() and resolveSeed() take the finished options and fill in
 * what was not given.
 */
#include "platform/host/common/HostOptions.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/engine/SafeFile.h"

namespace cbx::host {

namespace {

// Reads the whole text as a signed decimal number, or gives nothing. std::from_chars takes no
// leading plus, so one is skipped first: "+12" gives 12. Callers that do not want the plus have to
// refuse it themselves.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    // The error code covers text without digits and values beyond 64 bits; the end check refuses
    // trailing characters, as in "12a", where reading stops at the a.
    if (ec != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

// The command line as it is read: the options, and what the checks across options need.
struct Parsed {
    HostOptions options;
    // The level count alone cannot tell a given value from the default, and consistent() needs to
    // know.
    bool levelsGiven = false;
};

// What an option does with its value ("" for a flag); false after writing the mistake to err.
using Apply = bool (*)(Parsed& parsed, const std::string& value, std::ostream& err);

// The test for a missing number comes first, so v[0] is read only when the text held digits. The
// upper bound of 100000 also keeps the cast to int exact.
bool levels(Parsed& parsed, const std::string& v, std::ostream& err) {
    auto n = parseInteger(v);
    if (!n || *n < 1 || *n > 100000 || v[0] == '+') {
        err << "colorbox: --levels needs a whole number of levels from 1, got '" << v << "'\n";
        return false;
    }
    parsed.options.levels = static_cast<int>(*n);
    parsed.levelsGiven = true;
    return true;
}

bool dataDir(Parsed& parsed, const std::string& v, std::ostream& err) {
    // An empty folder name stands for "not given" in prepareDataDir(), so "--data-dir=" is refused
    // instead of quietly meaning the default folder.
    if (v.empty()) {
        err << "colorbox: --data-dir needs a folder name\n";
        return false;
    }
    parsed.options.dataDir = v;
    return true;
}

// Parses as unsigned instead of through parseInteger(), whose signed range ends at half of what a
// seed may be. The unsigned from_chars accepts no sign, and 18446744073709551616 is reported as
// out of range.
bool seed(Parsed& parsed, const std::string& v, std::ostream& err) {
    // Every seed the game prints is one of these (a fresh one is any 64-bit value).
    std::uint64_t seed = 0;
    const char* last = v.data() + v.size();
    auto [end, ec] = std::from_chars(v.data(), last, seed);
    if (v.empty() || ec != std::errc() || end != last) {
        err << "colorbox: --seed needs a whole number from 0 to 18446744073709551615, got '" << v
            << "'\n";
        return false;
    }
    parsed.options.seed = seed;
    parsed.options.seedGiven = true;
    return true;
}

bool replay(Parsed& parsed, const std::string& v, std::ostream& err) {
    // consistent() takes an empty replay name to mean the option was not given, so an empty value
    // must not get through.
    if (v.empty()) {
        err << "colorbox: --replay needs a replay file (replays/latest.replay in the data folder "
               "is the latest run)\n";
        return false;
    }
    parsed.options.replay = v;
    return true;
}

bool screen(Parsed& parsed, const std::string& v, std::ostream& err) {
    const auto x = v.find('x');
    std::optional<std::int64_t> w, h;
    // Splits at the first x: "390x844" gives 390 and 844, while "390x844x2" fails because "844x2"
    // is not a number. A plus is looked for in the whole text because parseInteger() would let it
    // pass. Without a split both numbers stay empty and the range check below reports the mistake.
    if (x != std::string::npos && v.find('+') == std::string::npos) {
        w = parseInteger(v.substr(0, x));
        h = parseInteger(v.substr(x + 1));
    }
    if (!w || !h || *w < 100 || *h < 100 || *w > 10000 || *h > 10000) {
        err << "colorbox: --screen needs WIDTHxHEIGHT in points from 100 to 10000, e.g. 390x844, "
               "got '"
            << v << "'\n";
        return false;
    }
    parsed.options.screenWidth = static_cast<float>(*w);
    parsed.options.screenHeight = static_cast<float>(*h);
    return true;
}

bool script(Parsed& parsed, const std::string& v, std::ostream& err) {
    if (v.empty()) {
        err << "colorbox: --script needs a file name, or - for standard input\n";
        return false;
    }
    parsed.options.script = v;
    parsed.options.scriptGiven = true;
    return true;
}

// One row of the option table. An option with a single name leaves the second slot null, which
// findOption() skips.
struct Option {
    std::array<const char*, 2> names;
    bool takesValue;
    Apply apply;
};

// A new option needs a row here and its own lines in usage(), which is written by hand. The flag
// lambdas return the value of their assignment, which is true, so they report success.
const Option kOptions[] = {
    {{"--headless"},
     false,
     [](Parsed& p, const std::string&, std::ostream&) { return p.options.headless = true; }},
    {{"--help", "-h"},
     false,
     [](Parsed& p, const std::string&, std::ostream&) { return p.options.help = true; }},
    {{"--autoplay"},
     false,
     [](Parsed& p, const std::string&, std::ostream&) { return p.options.autoplay = true; }},
    {{"--levels"}, true, levels},
    {{"--data-dir"}, true, dataDir},
    {{"--seed"}, true, seed},
    {{"--replay"}, true, replay},
    {{"--screen"}, true, screen},
    {{"--script"}, true, script},
};

const Option* findOption(const std::string& name) {
    for (const Option& option : kOptions)
        for (const char* n : option.names)
            if (n && name == n)
                return &option;
    return nullptr;
}

// The options that do not go together.
bool consistent(const Parsed& parsed, std::ostream& err) {
    const HostOptions& options = parsed.options;
    // This runs after the last argument, so "--levels 3 --autoplay" is as good as the reverse
    // order.
    if (parsed.levelsGiven && !options.autoplay) {
        err << "colorbox: --levels is for --autoplay; add --autoplay or drop --levels\n";
        return false;
    }
    if (!options.replay.empty() && (options.autoplay || options.scriptGiven)) {
        err << "colorbox: --replay plays a recorded run; it goes with neither --script nor "
               "--autoplay\n";
        return false;
    }
    if (options.autoplay && options.scriptGiven) {
        err << "colorbox: --autoplay and --script exclude each other; give one of them\n";
        return false;
    }
    return true;
}

} // namespace

std::optional<HostOptions> parseOptions(int argc, char** argv, std::ostream& err) {
    Parsed parsed;
    for (int i = 1; i < argc; ++i) {
        // --name=value is --name value.
        std::string name = argv[i];
        std::optional<std::string> inlineValue;
        // Only names starting with two dashes are split, and only at the first equals sign, so a
        // value may contain more of them: "--script=a=b" gives the value "a=b".
        if (auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const Option* option = findOption(name);
        if (!option) {
            err << "colorbox: unknown option '" << argv[i]
                << "' (colorbox --help lists the options)\n";
            return std::nullopt;
        }
        std::string value;
        // The optional tells "--headless=" from "--headless": an empty inline value still counts
        // as a value and is refused for a flag.
        if (!option->takesValue && inlineValue) {
            err << "colorbox: " << name << " takes no value\n";
            return std::nullopt;
        }
        if (option->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < argc) {
                // Takes the next argument whatever it looks like, which lets "--script -" name
                // standard input, and advances i so the loop does not read it as an option.
                value = argv[++i];
            } else {
                err << "colorbox: " << name
                    << " needs a value (colorbox --help lists the options)\n";
                return std::nullopt;
            }
        }
        // The row's function stores the value or writes its own message. A repeated option
        // overwrites the earlier value, so the last one counts.
        if (!option->apply(parsed, value, err))
            return std::nullopt;
    }
    if (!consistent(parsed, err))
        return std::nullopt;
    return parsed.options;
}

std::string usage(std::string_view scriptCommands) {
    std::ostringstream out;
    out << "usage: colorbox [--headless] [--data-dir DIR] [--seed N] [--screen WxH] "
           "[--script FILE|-]\n"
           "       colorbox [--headless] [--data-dir DIR] [--seed N] --autoplay [--levels N]\n"
           "       colorbox --headless --replay FILE [--data-dir DIR]\n"
           "\n"
           "Colorbox, a colour-sorting puzzle game.\n"
           "\n"
           "options:\n"
           "  --headless        run without a window, even where a display is present\n"
           "  --data-dir DIR    folder for preferences and other saved data\n"
           "                    (default: $XDG_DATA_HOME/colorbox or ~/.local/share/colorbox)\n"
           "  --seed N          seed of the game's random generator (default: a fresh one,\n"
           "                    reported on standard error)\n"
           "  --screen WxH      headless: the screen the UI is laid out for, in points\n"
           "                    (default 390x844, a phone; 768x1024 is a tablet)\n"
           "  --script FILE|-   run the script in FILE, or read it from standard input (-,\n"
           "                    the default)\n"
           "  --autoplay        let the bot play instead of a script; prints one JSON line\n"
           "  --levels N        with --autoplay: play N levels in one process (next level after\n"
           "                    a win; a failed level goes on with coins while they last); one\n"
           "                    JSON line per level\n"
           "  --replay FILE     play a recorded run back frame for frame on a fresh store and\n"
           "                    print the final state line (every run records itself in\n"
           "                    replays/latest.replay in the data folder)\n"
           "  --help, -h        show this text\n"
           "\n"
           "Exit status: 0 done, 1 script error (reported as script:LINE: message),\n"
           "2 bad command line or data folder.\n"
           "\n"
           "script: one command a line, # starts a comment. Commands:\n";
    out << scriptCommands;
    return out.str();
}

std::filesystem::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over in favour of HOME; with neither set, the
    // folder lies below the working directory.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "colorbox";
    }
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home && *home ? std::filesystem::path(home) : ".";
    return base / ".local" / "share" / "colorbox";
}

std::optional<std::filesystem::path> prepareDataDir(const HostOptions& options) {
    std::filesystem::path dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // An existing folder is no error for create_directories. The second test catches a path that
    // exists as something else, and the message then has no error code to quote.
    if (ec || !std::filesystem::is_directory(dataDir)) {
        std::cerr << "colorbox: cannot use the data folder " << dataDir.string() << ": "
                  << (ec ? ec.message() : "it is not a folder")
                  << " (choose another with --data-dir)\n";
        return std::nullopt;
    }
    // Held until the process ends: a second game on the folder would mix its writes with ours.
    static std::optional<DataFolderLock> held;
    std::string why;
    // Assigning alone would call acquire() while the old lock was still held, so the release has
    // to come first.
    held.reset(); // a second call in this process locks anew instead of against itself
    held = DataFolderLock::acquire(dataDir, why);
    if (!held) {
        std::cerr << "colorbox: the data folder " << dataDir.string() << " cannot be used: " << why
                  << " (close the other game, or choose another folder with --data-dir)\n";
        return std::nullopt;
    }
    return dataDir;
}

std::uint64_t resolveSeed(const HostOptions& options) {
    // The flag decides, not the value, since 0 is a valid seed to ask for.
    return options.seedGiven ? options.seed : freshSeed();
}

std::uint64_t freshSeed() {
    std::random_device device;
    // Joins two 32-bit draws into one 64-bit seed: 1 above 2 gives 4294967298. The cast comes
    // before the shift because a 32-bit value cannot be shifted by 32.
    return (static_cast<std::uint64_t>(device()) << 32) | device();
}

} // namespace cbx::host
