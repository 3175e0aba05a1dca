/*
 * Changes the engine's screen during a run from a size in points, an optional pixel ratio and
 * optional safe insets. The words are all parsed and checked first and the engine is touched only
 * at the end, so a refused line leaves the screen as it was. Options left out go back to a ratio
 * of 1 and default insets, not to the values of an earlier line.
 */
#include "tools/script/ScreenCommand.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "tools/script/ScriptRunner.h"

namespace cbx::tools {

namespace {

constexpr const char* kExample = "screen 390x844 ratio=3 safe=47,0,34,0";

// "a,b,c,d" as four numbers from 0, or nullopt.
std::optional<SafeInsets> readInsets(const std::string& text) {
    double values[4];
    std::size_t at = 0;
    // The first three numbers end at a comma and the fourth runs to the end of the text. A fifth
    // value therefore stays in the last piece and fails to parse: "1,2,3,4,5" leaves "4,5".
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = i < 3 ? text.find(',', at) : text.size();
        if (comma == std::string::npos)
            return std::nullopt;
        const auto v = parseNumber(std::string_view(text).substr(at, comma - at));
        if (!v || *v < 0.0 || *v > 10000.0)
            return std::nullopt;
        values[i] = *v;
        at = comma + 1;
    }
    return SafeInsets{static_cast<float>(values[0]), static_cast<float>(values[1]),
                      static_cast<float>(values[2]), static_cast<float>(values[3])};
}

void screenCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 3)
        return ctx.fail(std::string("screen needs WIDTHxHEIGHT in points, then ratio= and safe= if "
                                    "wanted: ") +
                        kExample);
    const std::string& size = args[0];
    const std::size_t x = size.find('x');
    std::optional<std::int64_t> w, h;
    // parseInteger takes a leading plus, so "+390x844" would pass without this test. The split is
    // at the first x; a second one makes the height unreadable.
    if (x != std::string::npos && size.find('+') == std::string::npos) {
        w = parseInteger(std::string_view(size).substr(0, x));
        h = parseInteger(std::string_view(size).substr(x + 1));
    }
    // Both values stay empty when the text was not split, so a missing x ends in the same message
    // as a size out of range.
    if (!w || !h || *w < 100 || *h < 100 || *w > 10000 || *h > 10000)
        return ctx.fail(
            "screen: the size is WIDTHxHEIGHT in points from 100 to 10000, e.g. 390x844, "
            "got '" +
            size + "'");
    double ratio = 1.0;
    SafeInsets safe;
    // The same option given twice is accepted, and the later one counts.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("ratio=", 0) == 0) {
            const auto r = parseNumber(std::string_view(arg).substr(6));
            if (!r || *r <= 0.0 || *r > 10.0)
                return ctx.fail(
                    "screen: ratio= is the pixels per point, above 0 and up to 10, got '" + arg +
                    "'");
            ratio = *r;
        } else if (arg.rfind("safe=", 0) == 0) {
            // Opposite insets are added and compared with the size in points: at 390x844,
            // safe=422,0,422,0 makes 844 and is refused, as no height would be left.
            const auto s = readInsets(arg.substr(5));
            if (!s || s->top + s->bottom >= static_cast<float>(*h) ||
                s->left + s->right >= static_cast<float>(*w))
                return ctx.fail(
                    "screen: safe= is the insets in points TOP,RIGHT,BOTTOM,LEFT, each from "
                    "0 and leaving some screen, got '" +
                    arg + "'");
            safe = *s;
        } else {
            return ctx.fail("screen: '" + arg +
                            "' is neither ratio=R nor safe=T,R,B,L: " + kExample);
        }
    }
    Engine& engine = ctx.engine();
    const float r = static_cast<float>(ratio);
    // The engine's screen size is in pixels, so 390x844 at ratio 3 is set as 1170 by 2532. The
    // insets are passed on in points.
    engine.setScreenSize(Vec2(static_cast<float>(*w) * r, static_cast<float>(*h) * r));
    engine.setPixelsPerPoint(r);
    engine.setSafeArea(safe);
}

} // namespace

void registerScreenCommand(ScriptRunner& runner) {
    // Not kept as a command line by the replay: the engine notes the changes themselves.
    runner.addCommand("screen", {false, screenCommand,
                                 "WxH [ratio=R] [safe=T,R,B,L]  the screen changes: its size in "
                                 "points, pixels per point, safe area insets in points"});
}

} // namespace cbx::tools
