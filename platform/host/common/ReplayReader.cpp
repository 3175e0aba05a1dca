// Reading a replay: its head, then one input line after the other, each checked as it comes.
#include <sstream>

#include "platform/engine/LineReader.h"
#include "platform/engine/NumberText.h"
#include "platform/host/common/Replay.h"
#include "platform/host/common/ReplayText.h"
#include "platform/services/purchases/LocalPurchases.h"

namespace cbx::host {

using namespace replaytext;

namespace {

constexpr std::string_view kMagic = "colorbox-replay";

// Four insets of at least 0 from words [at, at + 4), or nullopt.
std::optional<SafeInsets> insets(const std::vector<std::string_view>& w, std::size_t at) {
    // The count must fit exactly. The head's "safe 47 0 34 0" has five words and passes at = 1;
    // the input "320 safe 20 0 0 0" has six and passes at = 2.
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

// Only the first character decides whether the head is over; next() reads the number itself. A
// word such as "-3" is therefore taken for a head line and refused there as an unknown key.
bool isFrameWord(std::string_view word) {
    return !word.empty() && word[0] >= '0' && word[0] <= '9';
}

// Whether the words after the frame number make an input this build plays.
bool knownInput(const std::vector<std::string_view>& w, std::string_view rest) {
    // The caller has already made sure that there is a second word.
    const std::string_view kind = w[1];
    // Parsed from the text after the frame number, because parsePointerLine expects the kind as
    // its first word.
    if (kind == "down" || kind == "move" || kind == "up")
        return parsePointerLine(rest).has_value();
    if (kind == "start")
        return w.size() == 2;
    if (kind == "screen")
        return w.size() == 4 && real(w[2]) && real(w[3]) && *real(w[2]) > 0.0f &&
               *real(w[3]) > 0.0f;
    if (kind == "ratio")
        return w.size() == 3 && real(w[2]) && *real(w[2]) > 0.0f;
    if (kind == "safe")
        return insets(w, 2).has_value();
    if (kind == "hidden")
        return w.size() == 3 && (w[2] == "0" || w[2] == "1");
    // Only the presence of a name is checked here, not whether such a control or command exists.
    if (kind == "press" || kind == "command")
        return w.size() >= 3;
    return false;
}

// The head's lines, one function a key: each reads its line into the replay and gives "" or
// what is wrong with it.
using Words = std::vector<std::string_view>;
using HeadRead = std::string (*)(const Words& w, std::string_view line, Replay& replay);

std::string notAHeadLine(const Words& w) {
    return "an input line starts with its frame number, got '" + std::string(w[0]) + "'";
}

std::string readBuild(const Words& w, std::string_view, Replay& replay) {
    if (w.size() != 2)
        return notAHeadLine(w);
    replay.build = std::string(w[1]);
    return {};
}

std::string readSeed(const Words& w, std::string_view, Replay& replay) {
    // A missing or extra word gives nullopt just like an unreadable number, so one check covers
    // them all.
    auto seed = w.size() == 2 ? whole<std::uint64_t>(w[1]) : std::nullopt;
    if (!seed)
        return "\"seed\" needs one whole number from 0";
    replay.seed = *seed;
    return {};
}

std::string readScreen(const Words& w, std::string_view, Replay& replay) {
    auto x = w.size() == 3 ? real(w[1]) : std::nullopt;
    auto y = w.size() == 3 ? real(w[2]) : std::nullopt;
    if (!x || !y || *x <= 0.0f || *y <= 0.0f)
        return "\"screen\" needs a width and a height in pixels";
    replay.screen = Vec2(*x, *y);
    return {};
}

std::string readRatio(const Words& w, std::string_view, Replay& replay) {
    auto r = w.size() == 2 ? real(w[1]) : std::nullopt;
    if (!r || *r <= 0.0f)
        return "\"ratio\" needs the pixels per point, a number above 0";
    replay.pixelsPerPoint = *r;
    return {};
}

std::string readSafe(const Words& w, std::string_view, Replay& replay) {
    auto s = insets(w, 1);
    if (!s)
        return "\"safe\" needs four insets in points from 0: top right bottom left";
    replay.safeArea = *s;
    return {};
}

// "ledger unwritable", or the purchase ledger's JSON as the run started with it.
std::string readLedger(const Words& w, std::string_view line, Replay& replay) {
    if (w.size() == 2 && w[1] == "unwritable") {
        replay.ledgerUnwritable = true;
        return {};
    }
    // Cut from the raw line and not put together from the words, so that spaces inside the JSON
    // survive. The 6 is the length of "ledger"; the blank after it is still there for the check
    // and is dropped when the ledger is stored.
    const std::string_view json = line.substr(line.find("ledger") + 6);
    std::string why;
    if (!services::LocalPurchases::ledgerReads(std::string(json), why))
        return "the purchase ledger does not read: " + why;
    replay.ledger = std::string(json.substr(json.find_first_not_of(' ')));
    return {};
}

std::string readPref(const Words& w, std::string_view, Replay& replay) {
    if (w.size() != 4 || (w[2] != "i" && w[2] != "f"))
        return "\"pref\" needs a key, i or f, and a value: pref coin f 500";
    ReplayPref pref;
    pref.key = std::string(w[1]);
    pref.integer = w[2] == "i";
    if (pref.integer) {
        auto v = whole<std::int32_t>(w[3]);
        if (!v)
            return "the stored value of " + pref.key + " is not a 32-bit integer";
        pref.intValue = *v;
    } else {
        auto v = real<double>(w[3]);
        if (!v)
            return "the stored value of " + pref.key + " is not a number";
        pref.floatValue = *v;
    }
    // Stored values add up, one entry a line, and a key given twice is kept twice. A repeated seed
    // or screen line replaces the earlier value instead.
    replay.prefs.push_back(std::move(pref));
    return {};
}

std::string readResume(const Words& w, std::string_view, Replay& replay) {
    // These stay empty unless the line has exactly six words, so a wrong count fails the check
    // below with the same message as a bad number.
    std::optional<std::int64_t> n[3];
    std::optional<std::uint64_t> random[2];
    if (w.size() == 6) {
        for (int i = 0; i < 3; ++i)
            n[i] = whole<std::int64_t>(w[1 + i]);
        for (int i = 0; i < 2; ++i)
            random[i] = whole<std::uint64_t>(w[4 + i]);
    }
    // Bounded far above any run so that the engine's clock never overflows from them.
    constexpr std::int64_t kMost = std::int64_t{1} << 62;
    // Missing, negative and too large all fail alike. In "resume 5400 90000000000 0 7 9" the 5400
    // frames at 1/60 s are 90 s, which is the 90000000000 ns beside them, and 0 is within the last
    // limit of one second. The random words may take any 64-bit value, so they only have to be
    // present.
    auto fits = [&](const std::optional<std::int64_t>& v, std::int64_t most) {
        return v && *v >= 0 && *v <= most;
    };
    if (!fits(n[0], kMost) || !fits(n[1], kMost) || !fits(n[2], 1000000000) || !random[0] ||
        !random[1])
        return "\"resume\" needs the frames run, the game time and the physics time left (ns, "
               "from 0; the last at most 1 s) and the random generator's two words";
    replay.resume = ReplayResume{*n[0], *n[1], *n[2], *random[0], *random[1]};
    return {};
}

struct HeadKey {
    std::string_view word;
    HeadRead read;
};

// headLine looks the first word up here, so a new head line needs a reader and an entry. A key
// must not start with a digit, or readHead would take its line for the first input.
const HeadKey kHeadKeys[] = {
    {"build", readBuild}, {"seed", readSeed},     {"screen", readScreen}, {"ratio", readRatio},
    {"safe", readSafe},   {"ledger", readLedger}, {"pref", readPref},     {"resume", readResume},
};

} // namespace

// Keeps the first error only, as later ones may just follow from it. It returns false so that bool
// callers can return its result directly.
bool ReplayReader::fail(const std::string& what) {
    if (error_.empty())
        error_ = "line " + intText(number_) + ": " + what;
    return false;
}

// Blank lines are skipped but still counted, so error messages give the line's true place in the
// file. The words point into line_, so they are good only until the next line is read.
ReplayReader::Got ReplayReader::nextLine() {
    // Hands out once more the input line at which readHead stopped; line_ and words_ still hold
    // it.
    if (lineWaiting_) {
        lineWaiting_ = false;
        return Got::Line;
    }
    for (;;) {
        const LineRead read = readLine(in_, line_, kMaxLineBytes);
        if (read == LineRead::End) {
            // The end of the stream and a failed read both arrive as End. Without this check a
            // read error would be reported as a replay that was cut off.
            if (in_.bad()) {
                fail("the file could not be read on");
                return Got::Fault;
            }
            return Got::End;
        }
        ++number_;
        if (read == LineRead::TooLong) {
            fail("the line is longer than " + intText(static_cast<long long>(kMaxLineBytes)) +
                 " bytes (is this a replay?)");
            return Got::Fault;
        }
        // Lines ending in CR LF leave a '\r' behind. It has to go before the split, or it would
        // stick to the last word and spoil a number or a key.
        if (!line_.empty() && line_.back() == '\r')
            line_.pop_back();
        splitWords(line_, words_);
        // The format line is checked and used up here, so callers never see it. It must be the
        // very first line: a blank one before it fails the word count.
        if (number_ == 1) {
            if (words_.size() != 2 || words_[0] != kMagic) {
                fail("this is not a Colorbox replay (it starts with \"colorbox-replay 1\")");
                return Got::Fault;
            }
            if (words_[1] != intText(Replay::kVersion)) {
                fail("replay format " + std::string(words_[1]) +
                     " is not known to this build (it reads format " + intText(Replay::kVersion) +
                     ")");
                return Got::Fault;
            }
            continue;
        }
        if (!words_.empty())
            return Got::Line;
    }
}

bool ReplayReader::headLine(Replay& replay) {
    for (const HeadKey& key : kHeadKeys) {
        if (words_[0] != key.word)
            continue;
        const std::string wrong = key.read(words_, line_, replay);
        if (!wrong.empty())
            return fail(wrong);
        // The inputs of a resumed run go on from the frame it resumed at.
        if (key.word == "resume")
            lastFrame_ = replay.resume->frames;
        return true;
    }
    return fail(notAHeadLine(words_));
}

bool ReplayReader::readHead(Replay& head) {
    for (;;) {
        const Got got = nextLine();
        if (got == Got::Fault)
            return false;
        if (got == Got::End) {
            // No line was counted at all, so the file is empty; otherwise it broke off within the
            // head.
            if (number_ == 0)
                return fail("the replay is empty");
            return fail("the replay stops before its \"end\" line (cut off?)");
        }
        if (isFrameWord(words_[0])) {
            // This line already belongs to next(), so it is kept and not read again from the
            // stream.
            lineWaiting_ = true;
            return true;
        }
        if (!headLine(head))
            return false;
    }
}

std::optional<ReplayInput> ReplayReader::next() {
    // Once the end or an error is reached, further calls return nothing and read no more.
    if (ended_ || !error_.empty())
        return std::nullopt;
    const Got got = nextLine();
    if (got == Got::Fault)
        return std::nullopt;
    if (got == Got::End) {
        fail("the replay stops before its \"end\" line (cut off?)");
        return std::nullopt;
    }
    const auto& w = words_;
    auto frame = whole<std::int64_t>(w[0]);
    if (!frame || *frame < 0) {
        fail("an input line starts with its frame number, got '" + std::string(w[0]) + "'");
        return std::nullopt;
    }
    // Equal frames are allowed, as several inputs can come in between two frames. After a head
    // that resumes at 5400, an input at 5400 passes and one at 5399 is refused.
    if (*frame < lastFrame_) {
        fail("frame " + intText(*frame) + " comes after frame " + intText(lastFrame_) +
             ": inputs go in the order they happened");
        return std::nullopt;
    }
    lastFrame_ = *frame;
    if (w.size() < 2) {
        fail("frame " + intText(*frame) + " has no input");
        return std::nullopt;
    }
    const std::string_view line = line_;
    // Everything from the second word on, with its spacing kept. The search starts past the length
    // of the frame number: in "42 down 540.5 1203.25" it starts at 2 and finds "down" at 3,
    // leaving "down 540.5 1203.25".
    const std::string_view rest = line.substr(line.find(w[1], w[0].size()));
    if (w[1] == "end") {
        if (w.size() != 2) {
            fail("\"end\" takes nothing more");
            return std::nullopt;
        }
        endFrame_ = *frame;
        ended_ = true;
        // Only blank lines may follow.
        const Got after = nextLine();
        if (after == Got::Line)
            fail("nothing may follow the \"end\" line");
        // Taken back when another line follows or the read fails. An error is set by then, so
        // callers can rely on ended() alone to mean that the replay was whole.
        if (after != Got::End)
            ended_ = false;
        return std::nullopt;
    }
    if (!knownInput(w, rest)) {
        fail("'" + std::string(rest) + "' is not an input this build knows");
        return std::nullopt;
    }
    // The text is copied because line_ is overwritten by the next read.
    return ReplayInput{*frame, std::string(rest)};
}

std::optional<Replay> Replay::parse(std::string_view text, std::string& error) {
    std::istringstream in{std::string(text)};
    ReplayReader reader(in);
    Replay replay;
    // When the head is damaged no input is read and ended() stays false, so the single check below
    // catches a bad head as well as a bad input.
    if (reader.readHead(replay))
        while (auto input = reader.next())
            replay.inputs.push_back(std::move(*input));
    if (!reader.ended()) {
        error = reader.error();
        return std::nullopt;
    }
    replay.endFrame = reader.endFrame();
    return replay;
}

} // namespace cbx::host
