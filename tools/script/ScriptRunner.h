#pragma once
// Runs a headless script: one command a line, '#' starts a comment, blank lines are skipped.
// Commands live in a registry so each part of the game adds its own (GameCommands.h).
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Callback.h"

namespace cbx {
class Engine;
}

namespace cbx::tools {

class ScriptRunner;

// What a command handler works with.
class ScriptContext {
  public:
    // `print` takes each line a command prints (without its newline).
    using Printer = cbx::Callback<void(const std::string& line)>;
    ScriptContext(ScriptRunner& runner, Engine& engine, Printer print)
        : runner_(runner), engine_(engine), print_(std::move(print)) {}

    Engine& engine() { return engine_; }
    void print(const std::string& line) {
        if (print_)
            print_(line);
    }
    ScriptRunner& runner() { return runner_; }
    // Advances the game by n frames of 1/60 s.
    void runFrames(std::int64_t n);
    // Whether the level scene has been loaded (by `start` or implied by a command).
    bool started() const { return started_; }
    // Loads the level scene now (with the runner's before/after start hooks).
    void start();
    // The script line being run (1-based).
    int line() const { return line_; }
    // A script mistake (unknown command, malformed argument, command out of order): the
    // command returns right after it, and the runner reports it as "script:LINE: message" and
    // stops. No exception is involved, so the page's build (exceptions off) runs scripts too.
    // The first mistake of a line is the one reported.
    void fail(const std::string& message) {
        if (error_.empty())
            error_ = message;
    }
    bool failed() const { return !error_.empty(); }

    // One value of type T per run, made on first use: lets a command file keep its state
    // (queued dock contents, a service double) between commands.
    template <class T> T& data() {
        auto& slot = data_[&dataKey<T>];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

  private:
    friend class ScriptRunner;
    ScriptRunner& runner_;
    Engine& engine_;
    Printer print_;
    bool started_ = false;
    int line_ = 0;
    std::string error_; // the mistake of the line being run
    // One per type: its address tells the types apart without RTTI (the browser build has none).
    template <class T> static inline char dataKey = 0;
    std::map<const char*, std::shared_ptr<void>> data_;
};

using Handler = cbx::Callback<void(ScriptContext&, const std::vector<std::string>& args)>;

struct ScriptCommand {
    // A command that acts on the running game loads the level scene first if it is not yet.
    bool needsStart = true;
    Handler handler;
    // One line for --help: arguments, two spaces, effect: "S  run S seconds of game time", or
    // "  print the state" for a command without arguments.
    std::string usage;
    // The command changes the game other than through the pointer or a control pressed by
    // name (a service answer, a test hook): the replay keeps it as a command line.
    bool recorded = false;
};

class ScriptRunner {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // The longest script line: a line that goes on past it (`--script /dev/zero`) is refused
    // there, not read into memory to its end.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    // With the built-in commands prefs, start, wait and dump.
    ScriptRunner();

    // Adds or replaces a command.
    void addCommand(const std::string& name, ScriptCommand command);
    const std::map<std::string, ScriptCommand>& commands() const { return commands_; }
    // Called just before / just after the level scene is loaded.
    void beforeStart(cbx::Callback<void(ScriptContext&)> hook);
    void afterStart(cbx::Callback<void(ScriptContext&)> hook);

    // Runs the script line by line (stdin works interactively). Returns the exit code: 0, or 1
    // after reporting the first error on `err` as "script:LINE: message". (ScriptStream.cpp)
    int run(std::istream& script, Engine& engine, std::ostream& out, std::ostream& err);
    // The same over a script in memory: the lines printed, each ending in a newline, and the
    // first error (as "script:LINE: message") in `error`, empty when there was none.
    std::string runText(std::string_view script, Engine& engine, std::string& error);
    // Runs one line in `ctx`: an empty string, or the mistake (without the line number).
    std::string execute(ScriptContext& ctx, std::string_view line);
    // What makes a line of a script file unreadable as one (a NUL byte: not text), or an empty
    // string.
    static std::string unreadable(std::string_view line);

  private:
    friend class ScriptContext;
    static std::string tooLong();
    std::map<std::string, ScriptCommand> commands_;
    std::vector<cbx::Callback<void(ScriptContext&)>> beforeStart_;
    std::vector<cbx::Callback<void(ScriptContext&)>> afterStart_;
};

// "name arg1 arg2": a command line again from its words.
std::string joinWords(const std::string& name, const std::vector<std::string>& args);

// Splits a line into words, dropping a '#' comment.
std::vector<std::string> splitScriptLine(std::string_view line);

// Strict parses of a whole word: nullopt when the word is not exactly a number of that kind.
std::optional<std::int64_t> parseInteger(std::string_view text);

// The script commands the runner knows, one a line with its arguments and effect, for --help.
// (ScriptStream.cpp)
std::string commandTable(const ScriptRunner& runner);
std::optional<double> parseNumber(std::string_view text); // finite decimal numbers only

} // namespace cbx::tools
