#include "platform/host/common/HostSetup.h"

#include "platform/services/analytics/Analytics.h"
#include "platform/services/haptics/Haptics.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "tools/bot/Autoplay.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"
#include "scene/Scenes.h"

namespace cbx::headless {

std::optional<HeadlessOptions> parseOptions(int argc, char** argv, std::ostream& err) {
    HeadlessOptions options;
    bool scriptGiven = false;
    bool levelsGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        if (auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < argc)
                return std::string(argv[++i]);
            err << "colorbox: " << arg << " needs a value (colorbox --help lists the options)\n";
            return std::nullopt;
        };
        auto flag = [&](bool& target) {
            if (inlineValue) {
                err << "colorbox: " << arg << " takes no value\n";
                return false;
            }
            target = true;
            return true;
        };
        if (arg == "--headless") {
            if (!flag(options.headless))
                return std::nullopt;
        } else if (arg == "--help" || arg == "-h") {
            if (!flag(options.help))
                return std::nullopt;
        } else if (arg == "--autoplay") {
            if (!flag(options.autoplay))
                return std::nullopt;
        } else if (arg == "--levels") {
            auto v = value();
            if (!v)
                return std::nullopt;
            auto n = parseInteger(*v);
            if (!n || *n < 1 || *n > 100000 || (*v)[0] == '+') {
                err << "colorbox: --levels needs a whole number of levels from 1, got '" << *v
                    << "'\n";
                return std::nullopt;
            }
            options.levels = static_cast<int>(*n);
            levelsGiven = true;
        } else if (arg == "--data-dir") {
            auto v = value();
            if (!v)
                return std::nullopt;
            if (v->empty()) {
                err << "colorbox: --data-dir needs a folder name\n";
                return std::nullopt;
            }
            options.dataDir = *v;
        } else if (arg == "--seed") {
            auto v = value();
            if (!v)
                return std::nullopt;
            auto seed = parseInteger(*v);
            if (!seed || *seed < 0 || (*v)[0] == '+') {
                err << "colorbox: --seed needs a non-negative integer, got '" << *v << "'\n";
                return std::nullopt;
            }
            options.seed = static_cast<std::uint64_t>(*seed);
            options.seedGiven = true;
        } else if (arg == "--script") {
            auto v = value();
            if (!v)
                return std::nullopt;
            if (v->empty()) {
                err << "colorbox: --script needs a file name, or - for standard input\n";
                return std::nullopt;
            }
            options.script = *v;
            scriptGiven = true;
        } else {
            err << "colorbox: unknown option '" << argv[i]
                << "' (colorbox --help lists the options)\n";
            return std::nullopt;
        }
    }
    if (levelsGiven && !options.autoplay) {
        err << "colorbox: --levels is for --autoplay; add --autoplay or drop --levels\n";
        return std::nullopt;
    }
    if (options.autoplay && scriptGiven) {
        err << "colorbox: --autoplay and --script exclude each other; give one of them\n";
        return std::nullopt;
    }
    return options;
}

std::string usage(const ScriptRunner& runner) {
    std::ostringstream out;
    out << "usage: colorbox [--headless] [--data-dir DIR] [--seed N] [--script FILE|-]\n"
           "       colorbox [--headless] [--data-dir DIR] [--seed N] --autoplay [--levels N]\n"
           "\n"
           "Colorbox, a colour-sorting puzzle game.\n"
           "\n"
           "options:\n"
           "  --headless        run without a window (the only host in this build)\n"
           "  --data-dir DIR    folder for preferences and other saved data\n"
           "                    (default: $XDG_DATA_HOME/colorbox or ~/.local/share/colorbox)\n"
           "  --seed N          seed of the game's random generator (default: a fresh one,\n"
           "                    reported on standard error)\n"
           "  --script FILE|-   run the script in FILE, or read it from standard input (-,\n"
           "                    the default)\n"
           "  --autoplay        let the bot play instead of a script; prints one JSON line\n"
           "  --levels N        with --autoplay: play N levels in one process (next level after\n"
           "                    a win; a failed level goes on with coins while they last); one\n"
           "                    JSON line per level\n"
           "  --help, -h        show this text\n"
           "\n"
           "Exit status: 0 done, 1 script error (reported as script:LINE: message),\n"
           "2 bad command line or data folder.\n"
           "\n"
           "script: one command a line, # starts a comment. Commands:\n";
    // usage is "ARGUMENTS  effect": the arguments go in the left column with the name.
    std::vector<std::pair<std::string, std::string>> rows;
    std::size_t width = 0;
    for (const auto& [name, command] : runner.commands()) {
        std::string left = name;
        std::string effect = command.usage;
        if (auto gap = effect.find("  "); gap != std::string::npos) {
            if (gap > 0)
                left += ' ' + effect.substr(0, gap);
            effect = effect.substr(gap + 2);
        }
        width = std::max(width, left.size());
        rows.emplace_back(std::move(left), std::move(effect));
    }
    for (const auto& [left, effect] : rows)
        out << "  " << left << std::string(width + 2 - left.size(), ' ') << effect << '\n';
    return out.str();
}

std::filesystem::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "colorbox";
    }
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home && *home ? std::filesystem::path(home) : ".";
    return base / ".local" / "share" / "colorbox";
}

std::optional<std::filesystem::path> prepareDataDir(const HeadlessOptions& options) {
    std::filesystem::path dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir)) {
        std::cerr << "colorbox: cannot use the data folder " << dataDir.string() << ": "
                  << (ec ? ec.message() : "it is not a folder")
                  << " (choose another with --data-dir)\n";
        return std::nullopt;
    }
    return dataDir;
}

std::uint64_t resolveSeed(const HeadlessOptions& options) {
    if (options.seedGiven)
        return options.seed;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) | device();
}

EngineConfig engineConfig(const std::filesystem::path& dataDir, std::uint64_t seed) {
    EngineConfig config;
    config.dataDir = dataDir;
    config.seed = seed;
    config.prefs =
        std::make_shared<FilePrefStore>(dataDir / "prefs.txt", [](const std::string& message) {
            std::cerr << "colorbox: warning: " << message << '\n';
        });
    return config;
}

int runHeadless(const HeadlessOptions& options,
                const std::function<void(ScriptRunner&)>& moreCommands) {
    const std::optional<std::filesystem::path> prepared = prepareDataDir(options);
    if (!prepared)
        return 2;
    const std::filesystem::path& dataDir = *prepared;
    const std::uint64_t seed = resolveSeed(options);
    if (!options.seedGiven)
        std::cerr << "colorbox: seed " << seed << '\n';
    HeadlessOptions resolved = options;
    resolved.dataDir = dataDir;
    resolved.seed = seed;
    resolved.seedGiven = true;

    Engine engine(engineConfig(dataDir, seed));
    // Analytics go to the data folder's analytics.jsonl; haptics have nothing to shake here.
    engine.services().analytics = std::make_shared<services::LocalAnalytics>(dataDir);
    engine.services().haptics = std::make_shared<services::LocalHaptics>();
    registerScenes(engine);

    if (resolved.autoplay)
        return runAutoplay(resolved, engine);

    ScriptRunner runner;
    registerGameCommands(runner);
    if (moreCommands)
        moreCommands(runner);
    if (resolved.script == "-")
        return runner.run(std::cin, engine, std::cout, std::cerr);
    std::ifstream file(resolved.script);
    if (!file) {
        std::cerr << "colorbox: cannot read the script " << resolved.script << ": "
                  << std::generic_category().message(errno) << '\n';
        return 2;
    }
    return runner.run(file, engine, std::cout, std::cerr);
}

} // namespace cbx::headless
