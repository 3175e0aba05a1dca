// The script runner over streams (standard input, a file) and its --help table: the native
// game's side of it. The page runs scripts from memory (ScriptRunner::runText) without them.
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/LineReader.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace cbx::tools {

int ScriptRunner::run(std::istream& script, Engine& engine, std::ostream& out, std::ostream& err) {
    ScriptContext ctx(*this, engine, [&out](const std::string& line) {
        out << line << '\n';
        out.flush(); // a reader on a pipe sees each state as it comes
    });
    std::string text;
    for (;;) {
        const LineRead read = readLine(script, text, kMaxLineBytes);
        if (read == LineRead::End)
            break;
        ++ctx.line_;
        std::string error = read == LineRead::TooLong ? tooLong() : unreadable(text);
        if (error.empty())
            error = execute(ctx, text);
        if (!error.empty()) {
            out.flush();
            err << "script:" << ctx.line_ << ": " << error << '\n';
            return 1;
        }
    }
    if (script.bad()) {
        err << "script: reading the script failed after line " << ctx.line_ << '\n';
        return 1;
    }
    out.flush();
    return 0;
}

std::string commandTable(const ScriptRunner& runner) {
    std::ostringstream out;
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

int runScriptFile(const std::string& script, Engine& engine,
                  const cbx::Callback<void(ScriptRunner&)>& moreCommands) {
    ScriptRunner runner;
    registerGameCommands(runner);
    if (moreCommands)
        moreCommands(runner);
    if (script == "-")
        return runner.run(std::cin, engine, std::cout, std::cerr);
    std::ifstream file(script);
    if (!file) {
        std::cerr << "colorbox: cannot read the script " << script << ": "
                  << std::generic_category().message(errno) << '\n';
        return 2;
    }
    return runner.run(file, engine, std::cout, std::cerr);
}

} // namespace cbx::tools
