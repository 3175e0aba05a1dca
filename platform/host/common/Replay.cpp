/*
 * Writes a replay as text and turns pointer events into lines and back. text() takes the head from
 * headText(), adds the inputs in their stored order and closes with the end line. Optional head
 * lines are left out when they would only repeat a default, so reading into a fresh Replay leaves
 * the same value there.
 */
#include "platform/host/common/Replay.h"

#include "platform/engine/NumberText.h"
#include "platform/host/common/ReplayText.h"

namespace cbx::host {

using namespace replaytext;

namespace {

bool noInsets(const SafeInsets& s) {
    return s.top == 0.0f && s.right == 0.0f && s.bottom == 0.0f && s.left == 0.0f;
}

} // namespace

void appendPointerLine(std::string& out, const PointerEvent& event) {
    out += event.kind == PointerEvent::Kind::Down ? "down"
           : event.kind == PointerEvent::Kind::Up ? "up"
                                                  : "move";
    out += ' ';
    appendReal(out, event.position.x);
    out += ' ';
    appendReal(out, event.position.y);
    // Button 0 is left out, and parsePointerLine fills it in again when there is no third number.
    if (event.button != 0) {
        out += ' ';
        appendWhole(out, event.button);
    }
}

std::string pointerLine(const PointerEvent& event) {
    std::string line;
    appendPointerLine(line, event);
    return line;
}

std::optional<PointerEvent> parsePointerLine(std::string_view line) {
    const auto w = words(line);
    if (w.size() < 3 || w.size() > 4)
        return std::nullopt;
    PointerEvent event;
    if (w[0] == "down")
        event.kind = PointerEvent::Kind::Down;
    else if (w[0] == "up")
        event.kind = PointerEvent::Kind::Up;
    else if (w[0] == "move")
        event.kind = PointerEvent::Kind::Move;
    else
        return std::nullopt;
    auto x = real(w[1]);
    auto y = real(w[2]);
    // Three words mean button 0. A fourth must be 0 or 1: "up 5 6 1" is taken, "up 5 6 2" is
    // refused.
    auto button = w.size() == 4 ? whole<int>(w[3]) : std::optional<int>(0);
    if (!x || !y || !button || *button < 0 || *button > 1)
        return std::nullopt;
    event.position = Vec2(*x, *y);
    event.button = *button;
    return event;
}

std::string Replay::headText() const {
    // Has to be the first line, since the reader checks the format there before it looks at
    // anything else.
    std::string out = "colorbox-replay " + intText(kVersion) + '\n';
    // The build must be a single word, because the reader accepts exactly one after the key.
    out += "build " + build + '\n';
    out += "seed ";
    appendWhole(out, seed);
    out += '\n';
    out += "screen " + realText(screen.x) + ' ' + realText(screen.y) + '\n';
    if (pixelsPerPoint != 1.0f)
        out += "ratio " + realText(pixelsPerPoint) + '\n';
    if (!noInsets(safeArea))
        out += "safe " + realText(safeArea.top) + ' ' + realText(safeArea.right) + ' ' +
               realText(safeArea.bottom) + ' ' + realText(safeArea.left) + '\n';
    for (const auto& pref : prefs)
        out += "pref " + pref.key +
               (pref.integer ? " i " + intText(pref.intValue) : " f " + realText(pref.floatValue)) +
               '\n';
    if (!ledger.empty())
        out += "ledger " + ledger + '\n';
    if (ledgerUnwritable)
        out += "ledger unwritable\n";
    if (resume) {
        out += "resume ";
        for (const std::int64_t n : {resume->frames, resume->timeNs, resume->accumulatorNs}) {
            appendWhole(out, n);
            out += ' ';
        }
        // Written apart from the three numbers above because these two are unsigned 64-bit and the
        // list holds signed ones.
        appendWhole(out, resume->randomState);
        out += ' ';
        appendWhole(out, resume->randomIncrement);
        out += '\n';
    }
    return out;
}

std::string Replay::text() const {
    std::string out = headText();
    for (const auto& input : inputs)
        appendInput(out, input.frame, input.line);
    // endFrame may not be below the last input's frame, or the reader refuses the end line as out
    // of order.
    appendWhole(out, endFrame);
    out += " end\n";
    return out;
}

} // namespace cbx::host
