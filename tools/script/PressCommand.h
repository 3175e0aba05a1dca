#pragma once
// The script command `press NAME`: presses the UI control whose button id is NAME (propeller,
// claim, continue-coins, continue-ad, decline, next, ...), as a player's tap would.
#include <string>

namespace cbx {
class Engine;
}

namespace cbx::tools {

class ScriptRunner;

// Presses the control `id` if a player could tap it now: active, not shrunk to nothing, on the
// screen and in front at its centre (one of the dump's `controls`). Returns an empty string, or
// why it could not be pressed: what covers it, and the controls a tap reaches instead.
std::string pressControl(Engine& engine, const std::string& id);
// The same press, for a caller that only waits for it to succeed (the bot, every frame until a
// window takes the tap): true when pressed, without working out why not.
bool pressIfShown(Engine& engine, const std::string& id);

void registerPressCommand(ScriptRunner& runner);

} // namespace cbx::tools
