/*
 * Turns script words into moves on the board: arguments become checked indexes, points or contents
 * and go to the scene functions, whose error text becomes the command's failure. Drags and taps
 * also pass a step callback, through which the scene code runs frames. Dock contents take a longer
 * way: debug-dock queues them before the start, and an after-start hook hands the queue to the
 * scene.
 */
#include "tools/script/PlayCommands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "scene/DebugBoard.h"
#include "scene/PointerPlay.h"
#include "tools/script/ScriptRunner.h"

namespace cbx::tools {

namespace {

// Dock contents given by debug-dock, handed to the scene when it starts.
struct DockQueue {
    // Grows over all debug-dock lines of a run, in the order the contents were given.
    std::vector<scene::Contents> contents;
};

// An index from 0 to `last`; nullopt after failing the command.
std::optional<int> indexArg(ScriptContext& ctx, const std::string& text, int last,
                            const char* what) {
    auto value = parseInteger(text);
    // Both ends are allowed, and the test is made before the cast to int: with `last` at 19, "19"
    // passes while "20" and "-1" fail.
    if (!value || *value < 0 || *value > last) {
        ctx.fail(std::string(what) + " must be 0 to " + std::to_string(last) + ", got '" + text +
                 "'");
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// Contents such as 0:6,1:2; nullopt after failing the command.
std::optional<scene::Contents> contentsArg(ScriptContext& ctx, const std::string& text) {
    std::string error;
    auto contents = scene::parseContents(text, error);
    if (!contents)
        ctx.fail(error);
    return contents;
}

scene::FrameStep stepOf(ScriptContext& ctx) {
    // The step holds a reference to the context, so it must not be kept and called after the
    // context is gone.
    return [&ctx] { ctx.runFrames(1); };
}

// drag D P1 P2 ...: the held container passes over each stop in turn and is let go over the
// last; a stop is a cell index, `none` (the ground beside the board) or `dockN`.
void dragCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.size() < 2)
        return ctx.fail(
            "drag needs a dock and where to let go: drag 0 7, drag 0 none, or a path such "
            "as drag 0 7 none dock0");
    const std::optional<int> dock = indexArg(ctx, args[0], 2, "drag: the dock");
    if (!dock)
        return;
    // The stops are all turned into points before the drag begins, so a bad stop late in the list
    // fails the command with nothing picked up yet.
    std::vector<Vec3> path;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& stop = args[i];
        std::optional<Vec3> at;
        if (stop == "none") {
            at = scene::offBoardPoint(ctx.engine());
        } else if (stop.rfind("dock", 0) == 0 && stop.size() > 4) {
            // What follows the four letters is the index, so dock1 gives "1". A bare "dock" does
            // not come here: it falls to the cell branch and is refused there as no number.
            const std::optional<int> to = indexArg(ctx, stop.substr(4), 2, "drag: the dock stop");
            if (!to)
                return;
            at = scene::dockPoint(ctx.engine(), *to);
        } else {
            const std::optional<int> index = indexArg(ctx, stop, 19, "drag: the cell");
            if (!index)
                return;
            // A cell that is not found leaves `at` empty, and the check after the branches then
            // reports the stop by name.
            ObjectRef cell = scene::cell(ctx.engine(), *index);
            if (cell)
                at = cell->position();
        }
        if (!at)
            return ctx.fail("drag: the scene has no place '" + stop + "' to pass over");
        path.push_back(*at);
    }
    std::string error;
    if (!scene::dragDockPath(ctx.engine(), *dock, path, stepOf(ctx), &error))
        return ctx.fail("drag: " + error);
}

void tapCellCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return ctx.fail("tap-cell needs a cell: tap-cell 7");
    // Only the index range is checked here; what else can stop the tap is found by the scene
    // function and comes back in `error`.
    const std::optional<int> cell = indexArg(ctx, args[0], 19, "tap-cell: the cell");
    if (!cell)
        return;
    std::string error;
    if (!scene::tapCell(ctx.engine(), *cell, stepOf(ctx), &error))
        return ctx.fail("tap-cell: " + error);
}

void debugPutCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 2)
        return ctx.fail("debug-put needs a cell and contents: debug-put 7 0:6,1:2");
    const std::optional<int> cell = indexArg(ctx, args[0], 19, "debug-put: the cell");
    if (!cell)
        return;
    // contentsArg has already failed the command with the parser's message when it returns
    // nothing, so the handler just leaves.
    const std::optional<scene::Contents> contents = contentsArg(ctx, args[1]);
    if (!contents)
        return;
    std::string error;
    if (!scene::putContainer(ctx.engine(), *cell, *contents, &error))
        return ctx.fail("debug-put: " + error);
    ctx.runFrames(1); // its start-up places it and records it for the fail check
}

void debugDockCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    // The queue is handed over once, by the after-start hook, so contents queued later would not
    // reach the scene.
    if (ctx.started())
        return ctx.fail("debug-dock must come before the level scene starts; move this line up");
    if (args.empty())
        return ctx.fail("debug-dock needs contents, one per container: debug-dock 0:6 0:3");
    auto& queue = ctx.data<DockQueue>();
    for (const auto& arg : args) {
        std::optional<scene::Contents> contents = contentsArg(ctx, arg);
        if (!contents)
            return;
        queue.contents.push_back(std::move(*contents));
    }
}

} // namespace

void registerPlayCommands(ScriptRunner& runner) {
    runner.addCommand("drag", {true, dragCommand,
                               "D P...  drag dock container D (0-2) over each P in turn and let "
                               "go over the last: a cell C (0-19), none (the ground beside the "
                               "board) or dockN"});
    runner.addCommand("tap-cell", {true, tapCellCommand, "C  press and release on cell C"});
    runner.addCommand("debug-put",
                      {true, debugPutCommand,
                       "C F:N[,S:M]  test hook: a container PUT C with N of colour F (then M "
                       "of S) standing on cell C",
                       true});
    // This command must not ask for a started scene: the runner would load it first, and the
    // handler would then refuse every call.
    runner.addCommand("debug-dock",
                      {false, debugDockCommand,
                       "F:N[,S:M] ...  test hook: contents of the dock containers from the "
                       "first group on (before start)",
                       true});
    // Runs with the level scene already loaded. Without a debug-dock line the queue is created
    // empty here and the scene is not touched.
    runner.afterStart([](ScriptContext& ctx) {
        auto& queue = ctx.data<DockQueue>();
        if (!queue.contents.empty())
            scene::addDockContents(ctx.engine(), queue.contents);
    });
}

} // namespace cbx::tools
