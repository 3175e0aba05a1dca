/*
 * Adds points to a level from a script line: the text is parsed and checked, the gameController
 * object is looked up in the engine, and the number goes to its barNtextSet. The command is
 * registered as needing a started scene and as recorded, so its line is noted for the replay
 * before the handler runs.
 */
#include "tools/script/DebugScoreCommand.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "tools/script/ScriptRunner.h"

using cbx::game::gameControllerScript;

namespace cbx::tools {

namespace {

void debugScoreCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return ctx.fail("debug-score needs one number of points: debug-score 80");
    const auto points = parseInteger(args[0]);
    // The bounds are tested on the 64-bit value, so the cast to int below loses nothing:
    // 2147483647 passes and 2147483648 is refused.
    if (!points || *points < 0 || *points > std::numeric_limits<std::int32_t>::max())
        return ctx.fail("debug-score: the points must be a whole number from 0 to " +
                        std::to_string(std::numeric_limits<std::int32_t>::max()) + ", got '" +
                        args[0] + "'");
    auto* game = ctx.engine().find("gameController").get<gameControllerScript>();
    if (!game)
        return ctx.fail("debug-score: the level scene has no gameController to add the points to");
    game->barNtextSet(static_cast<int>(*points));
}

} // namespace

void registerDebugScoreCommand(ScriptRunner& runner) {
    runner.addCommand("debug-score",
                      {true, debugScoreCommand,
                       "N  test hook: add N points through the game's own score update", true});
}

} // namespace cbx::tools
