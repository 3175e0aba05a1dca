#include "tools/script/PressCommand.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"
#include "tools/script/ScriptRunner.h"

namespace cbx::tools {

namespace {

// A control scaled to zero (the propeller button before it is handed over) cannot be seen.
bool shrunkAway(const Object& object) {
    for (const Object* o = &object; o; o = o->parent())
        if (o->localScale.x == 0.0f || o->localScale.y == 0.0f)
            return true;
    return false;
}

std::string knownControls(Engine& engine) {
    std::string names;
    for (const auto& object : engine.objects()) {
        if (!object->activeInHierarchy())
            continue;
        for (const UIButton* b : object->getAll<UIButton>()) {
            if (!b->enabled || !b->interactable)
                continue;
            names += names.empty() ? "" : ", ";
            names += b->id;
        }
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

namespace {
enum class Refusal { None, Missing, Hidden, OffScreen };

Refusal tryPress(Engine& engine, const std::string& id) {
    UIButton* button = engine.ui().button(id);
    if (!button)
        return Refusal::Missing;
    const Object& object = button->object();
    if (shrunkAway(object))
        return Refusal::Hidden;
    if (const auto* rect = object.get<UIRect>()) {
        const UiRectArea area = rect->area();
        const Vec2 centre = (area.min + area.max) * 0.5f;
        if (!engine.uiScreen().screen.contains(centre))
            return Refusal::OffScreen;
    }
    engine.ui().press(id);
    return Refusal::None;
}
} // namespace

std::string pressControl(Engine& engine, const std::string& id) {
    switch (tryPress(engine, id)) {
    case Refusal::None:
        return {};
    case Refusal::Missing:
        return "no control with this name is active now (active controls: " +
               knownControls(engine) + ")";
    case Refusal::Hidden:
        return "the control is hidden (scaled to zero)";
    case Refusal::OffScreen:
        return "the control is off the screen (its window has moved out of view)";
    }
    return {};
}

bool pressIfShown(Engine& engine, const std::string& id) {
    return tryPress(engine, id) == Refusal::None;
}

void registerPressCommand(ScriptRunner& runner) {
    runner.addCommand("press", {true, pressCommand,
                                "NAME  tap a UI control: propeller, claim, continue-coins, "
                                "continue-ad, decline, next, ..."});
}

} // namespace cbx::tools
