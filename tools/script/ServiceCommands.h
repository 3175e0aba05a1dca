#pragma once
// The script commands of the local services: `ads fill=on|off`, `ads finish`, `ads close` and
// `store approve|cancel|fail`.
namespace cbx::tools {

class ScriptRunner;

void registerServiceCommands(ScriptRunner& runner);

} // namespace cbx::tools
