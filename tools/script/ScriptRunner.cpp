/*
 * Runs script text against an engine. runText cuts it into lines; execute splits a line into
 * words, finds the command by the first, starts the level scene if the command needs it, notes a
 * recorded command and calls the handler. Handlers report a mistake through the context's error_,
 * which execute clears before the command and hands back after it, and the first mistake ends the
 * run. The built-in commands and the number parsers that other command files use are here too.
 */
#include "tools/script/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/NumberText.h"
#include "scene/StateDump.h"

namespace cbx::tools {

namespace {

const char* const kLevelScene = "levelScene";

// Keys the game stores as integers and as reals; any other key is an integer if it reads as
// one, else a real.
bool isIntegerKey(const std::string& key) { return key == "level" || key == "propeller"; }
bool isRealKey(const std::string& key) { return key == "coin"; }

void prefsCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (ctx.started()) {
        return ctx.fail(
            "prefs must come before the level scene starts (before `start` and before any "
            "command that plays); move this line up");
    }
    if (args.empty())
        return ctx.fail("prefs needs at least one KEY=VALUE, e.g. prefs level=3 coin=500");
    cbx::PrefBatch together(ctx.engine().prefs()); // one line, one save
    for (const auto& arg : args) {
        auto equals = arg.find('=');
        // The key ends at the first '=' and neither side may be empty: "a=b=c" gives key a with
        // text "b=c", while "=3" and "level=" are refused.
        if (equals == std::string::npos || equals == 0 || equals + 1 == arg.size()) {
            return ctx.fail("prefs: '" + arg + "' is not KEY=VALUE (e.g. level=3)");
        }
        std::string key = arg.substr(0, equals);
        std::string text = arg.substr(equals + 1);
        // The text is read both ways first, as the stored type depends on the key and on what
        // fits: coin=500 is stored as a double though it is whole, and another key with 3000000000
        // also becomes a double because it is past 32 bits.
        auto integer = parseInteger(text);
        bool fitsInt = integer && *integer >= std::numeric_limits<std::int32_t>::min() &&
                       *integer <= std::numeric_limits<std::int32_t>::max();
        auto real = parseNumber(text);
        bool fitsReal = real && std::isfinite(*real);
        if (isIntegerKey(key)) {
            if (!fitsInt)
                return ctx.fail("prefs: " + key + " must be a 32-bit integer, got '" + text + "'");
            ctx.engine().prefs().setInt(key, static_cast<std::int32_t>(*integer));
        } else if (isRealKey(key) || !fitsInt) {
            if (!fitsReal)
                return ctx.fail("prefs: " + key + " must be a number, got '" + text + "'");
            // As a double: the coin balance keeps every whole number up to 2^53.
            ctx.engine().prefs().setDouble(key, *real);
        } else {
            ctx.engine().prefs().setInt(key, static_cast<std::int32_t>(*integer));
        }
    }
}

void startCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (!args.empty())
        return ctx.fail("start takes no arguments");
    if (ctx.started()) {
        return ctx.fail(
            "the level scene has already started (start is given once, or implied by the "
            "first command that plays)");
    }
    ctx.start();
}

void waitCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return ctx.fail("wait needs one argument, the seconds of game time: wait 0.5");
    auto seconds = parseNumber(args[0]);
    if (!seconds || *seconds < 0.0) {
        return ctx.fail("wait: '" + args[0] + "' is not a non-negative number of seconds");
    }
    // Rounds to the nearest whole frame: 0.5 seconds gives 30 frames, and 0.008 gives 0.48, so
    // none.
    double frames = std::round(*seconds * 60.0);
    // Tested while still a double, because converting a value too large for the integer type is
    // undefined.
    if (frames > 1e9)
        return ctx.fail("wait: " + args[0] + " seconds is more than this runner allows");
    ctx.runFrames(static_cast<std::int64_t>(frames));
}

void dumpCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (!args.empty())
        return ctx.fail("dump takes no arguments");
    ctx.print(scene::dumpState(ctx.engine()).dump());
}

} // namespace

// A count of zero or less runs nothing.
void ScriptContext::runFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i)
        engine_.frame(ScriptRunner::kFrameSeconds);
}

// The order matters: before-start hooks run with started() still false, the note goes out ahead of
// the load, and after-start hooks find the scene loaded and started() true.
void ScriptContext::start() {
    for (auto& hook : runner_.beforeStart_)
        hook(*this);
    engine_.noteInput("start");
    engine_.loadSceneNow(kLevelScene);
    started_ = true;
    for (auto& hook : runner_.afterStart_)
        hook(*this);
}

// prefs and start are registered as not needing a started scene, since their handlers refuse to
// run once it has started.
ScriptRunner::ScriptRunner() {
    addCommand("prefs",
               {false, prefsCommand, "KEY=VALUE ...  write preference keys (before start)"});
    addCommand("start", {false, startCommand, "  load the level scene"});
    addCommand("wait", {true, waitCommand,
                        "S  run S seconds in 1/60 s frames (game time stands still under a card)"});
    addCommand("dump", {true, dumpCommand, "  print the game state as one line of JSON"});
}

void ScriptRunner::addCommand(const std::string& name, ScriptCommand command) {
    commands_[name] = std::move(command);
}

void ScriptRunner::beforeStart(cbx::Callback<void(ScriptContext&)> hook) {
    beforeStart_.push_back(std::move(hook));
}

void ScriptRunner::afterStart(cbx::Callback<void(ScriptContext&)> hook) {
    // Hooks add up instead of replacing each other, and run in the order they were added.
    afterStart_.push_back(std::move(hook));
}

std::string ScriptRunner::execute(ScriptContext& ctx, std::string_view text) {
    std::vector<std::string> words = splitScriptLine(text);
    if (words.empty())
        return {};
    const std::string name = words.front();
    words.erase(words.begin());
    // fail keeps the first message it is given, so one left from an earlier line would hide this
    // line's mistake.
    ctx.error_.clear();
    auto it = commands_.find(name);
    if (it == commands_.end())
        return "unknown command '" + name + "' (colorbox --help lists the commands)";
#if defined(__cpp_exceptions)
    // The native game may still throw from deep inside (a test's own command, an allocation):
    // that is reported as the line's mistake, not a crash.
    try {
#endif
        // Starting comes before the note below, so a recorded command that brings the scene up
        // leaves "start" ahead of its own line in the replay.
        if (it->second.needsStart && !ctx.started_)
            ctx.start();
        // Noted before the handler runs, so the line is kept even if the command then fails. It is
        // rebuilt from the words, without comments or extra spaces.
        if (it->second.recorded)
            ctx.engine().noteInput("command " + joinWords(name, words));
        it->second.handler(ctx, words);
#if defined(__cpp_exceptions)
    } catch (const std::exception& error) {
        return "'" + name + "' failed inside the game: " + error.what();
    }
#endif
    // Takes the message out and leaves error_ empty, so failed() is false again between lines.
    return std::exchange(ctx.error_, {});
}

std::string ScriptRunner::runText(std::string_view script, Engine& engine, std::string& error) {
    std::string printed;
    ScriptContext ctx(*this, engine, [&printed](const std::string& line) {
        printed += line;
        printed += '\n';
    });
    error.clear();
    while (!script.empty()) {
        const std::size_t newline = script.find('\n');
        const std::string_view line = script.substr(0, newline);
        // The last line needs no newline to be run, and a newline at the very end adds no further
        // line.
        script =
            newline == std::string_view::npos ? std::string_view() : script.substr(newline + 1);
        // Blank and comment lines count too, so the number in a message matches the line's place
        // in the script.
        ++ctx.line_;
        std::string mistake = line.size() > kMaxLineBytes ? tooLong() : unreadable(line);
        if (mistake.empty())
            mistake = execute(ctx, line);
        if (!mistake.empty()) {
            error = "script:" + std::to_string(ctx.line_) + ": " + mistake;
            // Ends the run, but the lines printed before the mistake are still returned.
            break;
        }
    }
    return printed;
}

std::string ScriptRunner::unreadable(std::string_view line) {
    if (line.find('\0') != std::string_view::npos)
        return "the line holds a NUL byte: a script is text (is this a script?)";
    return {};
}

std::string ScriptRunner::tooLong() {
    return "the line is longer than " + std::to_string(kMaxLineBytes) +
           " bytes (is this a script?)";
}

std::string joinWords(const std::string& name, const std::vector<std::string>& args) {
    std::string line = name;
    for (const auto& arg : args)
        line += ' ' + arg;
    return line;
}

std::vector<std::string> splitScriptLine(std::string_view line) {
    std::vector<std::string> words;
    // A '#' cuts the line wherever it stands, even inside a word: "press a#b" gives "press" and
    // "a".
    auto hash = line.find('#');
    if (hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::size_t i = 0;
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i]))
            ++i;
        std::size_t begin = i;
        while (i < line.size() && !isSpace(line[i]))
            ++i;
        // The word is empty only when blanks ran to the end of the line, so no empty word gets
        // into the list.
        if (i > begin)
            words.emplace_back(line.substr(begin, i - begin));
    }
    return words;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    // from_chars takes no leading plus, so one is dropped here: "+5" gives 5, while "+-5" and a
    // lone "+" keep theirs and fail.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    std::int64_t value = 0;
    if (text.empty())
        return std::nullopt;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole word must be used up: "12a" stops at the letter and is refused, as is a value past
    // 64 bits.
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseNumber(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // Decimal notation only: no "nan", "inf" or hexadecimal reals in a script.
    for (char c : text) {
        // A plus is not in the set, so one in the exponent is refused: "1e+5" fails here, while
        // "1e5" and "1e-5" go on to be read.
        bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E';
        if (!allowed)
            return std::nullopt;
    }
    double value = 0.0;
    bool outOfRange = false;
    const char* end = text.data() + text.size();
    // The character test alone lets "1-2" through, so the reader must also stop exactly at the end
    // of the text.
    if (readReal(text.data(), end, value, outOfRange) != end || outOfRange || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace cbx::tools
