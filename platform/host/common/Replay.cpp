#include "platform/host/common/Replay.h"

#include <charconv>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Prefs.h"
#include "platform/services/purchases/LocalPurchases.h"

namespace cbx::host {

namespace {

constexpr std::string_view kMagic = "colorbox-replay";

// The game's own shortest text, so that every build writes the same digits.
template <class T> void appendReal(std::string& out, T value) {
    char buffer[40];
    if (char* end = writeShortest(buffer, buffer + sizeof buffer, value))
        out.append(buffer, end);
    else
        out += '0';
}

template <class T> std::string realText(T value) {
    std::string text;
    appendReal(text, value);
    return text;
}

void appendInt(std::string& out, long long value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// "FRAME LINE\n", an input line as the file has it.
void appendInput(std::string& out, std::int64_t frame, std::string_view line) {
    appendInt(out, frame);
    out += ' ';
    out += line;
    out += '\n';
}

void appendPointer(std::string& out, const PointerEvent& event) {
    out += event.kind == PointerEvent::Kind::Down ? "down"
           : event.kind == PointerEvent::Kind::Up ? "up"
                                                  : "move";
    out += ' ';
    appendReal(out, event.position.x);
    out += ' ';
    appendReal(out, event.position.y);
    if (event.button != 0) {
        out += ' ';
        appendInt(out, event.button);
    }
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t begin = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > begin)
            out.push_back(line.substr(begin, i - begin));
    }
    return out;
}

template <class T> std::optional<T> whole(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

template <class T = float> std::optional<T> real(std::string_view text) {
    T value = 0;
    bool outOfRange = false;
    const char* end = readReal(text.data(), text.data() + text.size(), value, outOfRange);
    if (!end || end != text.data() + text.size() || outOfRange || value != value)
        return std::nullopt;
    return value;
}

// Four insets of at least 0 from words [at, at + 4), or nullopt.
std::optional<SafeInsets> insets(const std::vector<std::string_view>& w, std::size_t at) {
    if (w.size() != at + 4)
        return std::nullopt;
    float values[4];
    for (std::size_t i = 0; i < 4; ++i) {
        auto v = real(w[at + i]);
        if (!v || *v < 0.0f)
            return std::nullopt;
        values[i] = *v;
    }
    return SafeInsets{values[0], values[1], values[2], values[3]};
}

bool noInsets(const SafeInsets& s) {
    return s.top == 0.0f && s.right == 0.0f && s.bottom == 0.0f && s.left == 0.0f;
}

} // namespace

std::string pointerLine(const PointerEvent& event) {
    std::string line;
    appendPointer(line, event);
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
    auto button = w.size() == 4 ? whole<int>(w[3]) : std::optional<int>(0);
    if (!x || !y || !button || *button < 0 || *button > 1)
        return std::nullopt;
    event.position = Vec2(*x, *y);
    event.button = *button;
    return event;
}

namespace {
// Every line before the inputs.
void appendHead(const Replay& replay, std::string& out) {
    out += std::string(kMagic) + ' ' + intText(Replay::kVersion) + '\n';
    out += "build " + replay.build + '\n';
    out += "seed " + std::to_string(replay.seed) + '\n';
    out += "screen " + realText(replay.screen.x) + ' ' + realText(replay.screen.y) + '\n';
    if (replay.pixelsPerPoint != 1.0f)
        out += "ratio " + realText(replay.pixelsPerPoint) + '\n';
    if (const SafeInsets& safe = replay.safeArea; !noInsets(safe))
        out += "safe " + realText(safe.top) + ' ' + realText(safe.right) + ' ' +
               realText(safe.bottom) + ' ' + realText(safe.left) + '\n';
    for (const auto& pref : replay.prefs)
        out += "pref " + pref.key +
               (pref.integer ? " i " + intText(pref.intValue) : " f " + realText(pref.floatValue)) +
               '\n';
    if (!replay.ledger.empty())
        out += "ledger " + replay.ledger + '\n';
    if (replay.ledgerUnwritable)
        out += "ledger unwritable\n";
}

void appendEnd(std::string& out, std::int64_t endFrame) {
    appendInt(out, endFrame);
    out += " end\n";
}
} // namespace

std::string Replay::text() const {
    std::string out;
    appendHead(*this, out);
    for (const auto& input : inputs)
        appendInput(out, input.frame, input.line);
    appendEnd(out, endFrame);
    return out;
}

std::optional<Replay> Replay::parse(std::string_view text, std::string& error) {
    Replay replay;
    int number = 0;
    bool ended = false;
    std::int64_t lastFrame = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + intText(number) + ": " + what;
        return std::nullopt;
    };
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto w = words(line);
        if (number == 1) {
            if (w.size() != 2 || w[0] != kMagic)
                return fail("this is not a Colorbox replay (it starts with \"colorbox-replay 1\")");
            if (w[1] != intText(kVersion))
                return fail("replay format " + std::string(w[1]) +
                            " is not known to this build "
                            "(it reads format " +
                            intText(kVersion) + ")");
            continue;
        }
        if (w.empty())
            continue;
        if (ended)
            return fail("nothing may follow the \"end\" line");
        if (w[0] == "build" && w.size() == 2) {
            replay.build = std::string(w[1]);
        } else if (w[0] == "seed") {
            auto seed = w.size() == 2 ? whole<std::uint64_t>(w[1]) : std::nullopt;
            if (!seed)
                return fail("\"seed\" needs one whole number from 0");
            replay.seed = *seed;
        } else if (w[0] == "screen") {
            auto x = w.size() == 3 ? real(w[1]) : std::nullopt;
            auto y = w.size() == 3 ? real(w[2]) : std::nullopt;
            if (!x || !y || *x <= 0.0f || *y <= 0.0f)
                return fail("\"screen\" needs a width and a height in pixels");
            replay.screen = Vec2(*x, *y);
        } else if (w[0] == "ratio") {
            auto r = w.size() == 2 ? real(w[1]) : std::nullopt;
            if (!r || *r <= 0.0f)
                return fail("\"ratio\" needs the pixels per point, a number above 0");
            replay.pixelsPerPoint = *r;
        } else if (w[0] == "safe") {
            auto s = insets(w, 1);
            if (!s)
                return fail("\"safe\" needs four insets in points from 0: top right bottom left");
            replay.safeArea = *s;
        } else if (w[0] == "ledger" && w.size() == 2 && w[1] == "unwritable") {
            replay.ledgerUnwritable = true;
        } else if (w[0] == "ledger") {
            const std::string_view json = line.substr(line.find("ledger") + 6);
            std::string why;
            if (!services::LocalPurchases::ledgerReads(std::string(json), why))
                return fail("the purchase ledger does not read: " + why);
            replay.ledger = std::string(json.substr(json.find_first_not_of(' ')));
        } else if (w[0] == "pref") {
            if (w.size() != 4 || (w[2] != "i" && w[2] != "f"))
                return fail("\"pref\" needs a key, i or f, and a value: pref coin f 500");
            ReplayPref pref;
            pref.key = std::string(w[1]);
            pref.integer = w[2] == "i";
            if (pref.integer) {
                auto v = whole<std::int32_t>(w[3]);
                if (!v)
                    return fail("the stored value of " + pref.key + " is not a 32-bit integer");
                pref.intValue = *v;
            } else {
                auto v = real<double>(w[3]);
                if (!v)
                    return fail("the stored value of " + pref.key + " is not a number");
                pref.floatValue = *v;
            }
            replay.prefs.push_back(std::move(pref));
        } else {
            auto frame = whole<std::int64_t>(w[0]);
            if (!frame || *frame < 0)
                return fail("an input line starts with its frame number, got '" +
                            std::string(w[0]) + "'");
            if (*frame < lastFrame)
                return fail("frame " + intText(*frame) + " comes after frame " +
                            intText(lastFrame) + ": inputs go in the order they happened");
            lastFrame = *frame;
            if (w.size() < 2)
                return fail("frame " + intText(*frame) + " has no input");
            const std::string_view rest = line.substr(line.find(w[1]));
            const std::string_view kind = w[1];
            if (kind == "end") {
                if (w.size() != 2)
                    return fail("\"end\" takes nothing more");
                replay.endFrame = *frame;
                ended = true;
                continue;
            }
            bool ok = false;
            if (kind == "down" || kind == "move" || kind == "up")
                ok = parsePointerLine(rest).has_value();
            else if (kind == "start")
                ok = w.size() == 2;
            else if (kind == "screen")
                ok = w.size() == 4 && real(w[2]) && real(w[3]) && *real(w[2]) > 0.0f &&
                     *real(w[3]) > 0.0f;
            else if (kind == "ratio")
                ok = w.size() == 3 && real(w[2]) && *real(w[2]) > 0.0f;
            else if (kind == "safe")
                ok = insets(w, 2).has_value();
            else if (kind == "hidden")
                ok = w.size() == 3 && (w[2] == "0" || w[2] == "1");
            else if (kind == "press" || kind == "command")
                ok = w.size() >= 3;
            if (!ok)
                return fail("'" + std::string(rest) + "' is not an input this build knows");
            replay.inputs.push_back({*frame, std::string(rest)});
        }
    }
    if (number == 0)
        return fail("the replay is empty");
    if (!ended)
        return fail("the replay stops before its \"end\" line (cut off?)");
    return replay;
}

void ReplayRecorder::attach(Engine& engine, std::uint64_t seed, Vec2 screen) {
    engine_ = &engine;
    replay_.build = buildId();
    replay_.seed = seed;
    replay_.screen = screen;
    // Pointer lines are written straight into the text: a drag is a line every frame.
    engine.input().tap = [this](const PointerEvent& event) {
        appendInt(inputs_, engine_->frameCount());
        inputs_ += ' ';
        appendPointer(inputs_, event);
        inputs_ += '\n';
    };
    engine.inputTap = [this](std::int64_t frame, const std::string& line) { note(frame, line); };
}

void ReplayRecorder::note(std::int64_t frame, std::string_view line) {
    if (line == "start" && !prefsTaken_) {
        prefsTaken_ = true;
        replay_.screen = engine_->screenSize();
        replay_.pixelsPerPoint = engine_->pixelsPerPoint();
        replay_.safeArea = engine_->safeArea();
        // A purchase paid and not yet credited is delivered during the run: playback on a fresh
        // store needs the ledger it came from.
        if (const auto* store = services::localPurchases(*engine_)) {
            replay_.ledger = store->ledgerText();
            replay_.ledgerUnwritable = !store->recordable();
        }
        if (const MemoryPrefStore* store = engine_->prefs().memory()) {
            for (const auto& [key, value] : store->values()) {
                ReplayPref pref;
                pref.key = key;
                pref.integer = std::holds_alternative<std::int32_t>(value);
                if (pref.integer)
                    pref.intValue = std::get<std::int32_t>(value);
                else
                    pref.floatValue = std::get<double>(value);
                replay_.prefs.push_back(std::move(pref));
            }
        }
    }
    appendInput(inputs_, frame, line);
}

std::string ReplayRecorder::text() const {
    std::string out;
    appendHead(replay_, out);
    out.reserve(out.size() + inputs_.size() + 32);
    out += inputs_;
    appendEnd(out, engine_ ? engine_->frameCount() : 0);
    return out;
}

} // namespace cbx::host
