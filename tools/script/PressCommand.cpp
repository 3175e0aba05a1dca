/*
 * Presses a UI control by its id and explains a press that fails. pressControl asks the UI whether
 * the control can be reached, taps it if so, and otherwise joins the reason with a list of the
 * controls in reach. The script command makes that text its failure, or runs a frame after a good
 * tap; pressIfShown goes straight to the tap.
 */
#include "tools/script/PressCommand.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"
#include "tools/script/ScriptRunner.h"

namespace cbx::tools {

namespace {

// What a tap reaches now, for the message of a press that reaches nothing.
std::string reachableControls(Engine& engine) {
    // Two controls a and b give "a, b"; an empty list gives "none", so the message still reads as
    // a sentence.
    std::string names;
    for (const UiControl& c : engine.ui().controls()) {
        names += names.empty() ? "" : ", ";
        names += c.id;
    }
    return names.empty() ? "none" : names;
}

void pressCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return ctx.fail("press needs one control name: press continue-coins");
    const std::string error = pressControl(ctx.engine(), args[0]);
    if (!error.empty())
        return ctx.fail("press " + args[0] + ": " + error);
    // A tap takes a frame; the game answers within it.
    ctx.runFrames(1);
}

} // namespace

std::string pressControl(Engine& engine, const std::string& id) {
    const UiReach reach = engine.ui().reach(id);
    std::string why;
    switch (reach.kind) {
    // The one case that returns from inside the switch: the other cases set a reason and go on to
    // the message below.
    case UiReach::Kind::Reached:
        engine.ui().tap(id);
        return {};
    case UiReach::Kind::Missing:
        why = "no control with this name is active now";
        break;
    case UiReach::Kind::Hidden:
        why = "the control is hidden (scaled to zero)";
        break;
    case UiReach::Kind::OffScreen:
        why = "the control is off the screen (its window has moved out of view)";
        break;
    case UiReach::Kind::Covered:
        why = "the control is covered by " + reach.coveredBy + ", so a tap cannot reach it";
        break;
    }
    return why + " (controls a tap reaches now: " + reachableControls(engine) + ")";
}

bool pressIfShown(Engine& engine, const std::string& id) { return engine.ui().tap(id); }

void registerPressCommand(ScriptRunner& runner) {
    runner.addCommand("press", {true, pressCommand,
                                "NAME  tap a UI control: propeller, claim, continue-coins, "
                                "continue-ad, decline, next, ..."});
}

} // namespace cbx::tools
