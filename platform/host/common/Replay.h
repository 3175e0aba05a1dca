#pragma once
// Replays: a run of the game as plain text, so a run can be played again frame for frame.
//
//   colorbox-replay 1
//   build 3f2c1ab                  the build that made it
//   seed 12345                     the random generator's seed
//   screen 1080 1920               the screen the pointer positions are in, in pixels
//   ratio 2                        pixels per point of that screen (when not 1)
//   safe 47 0 34 0                 its safe area's insets in points: top right bottom left
//   pref coin f 500                the stored values at the start, one a line (i integer, f real)
//   ledger {"next":2,...}          the purchase ledger at the start, when it holds anything
//                                  ("ledger unwritable": none can be recorded, nothing bought)
//   resume 5400 90000000000 0 7 9  a replay cut to its latest levels starts at a level's start
//                                  mid-run: the frames run, the game time and the physics time
//                                  left over (ns), and the random generator's two words
//   0 start                        the level scene loads (before frame 1)
//   42 down 540.5 1203.25          a pointer event (down, move, up; a third number: the button)
//   97 press next                  a control pressed by name (a script or the bot)
//   120 command store approve      a script command that acts on the game directly
//   300 hidden 1                   the page was hidden (1) or shown again (0)
//   310 screen 900 1600            the window or page changed size
//   310 ratio 1.5                  ... or its pixels per point
//   320 safe 20 0 0 0              ... or its safe area
//   4000 end                       the run ended after this many frames
//
// Each input line starts with the number of frames run before it came in; the lines are in
// the order things happened. Every frame is 1/60 s of game time.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/engine/UI.h"

namespace cbx::host {

// The build this program is: its commit, "-dirty" when the sources had changes.
const char* buildId();

struct ReplayPref {
    std::string key;
    bool integer = true;
    std::int32_t intValue = 0;
    double floatValue = 0.0;
};

struct ReplayInput {
    std::int64_t frame = 0;
    std::string line; // "start", "down 1 2", "press next", "command ads finish", "hidden 1"
};

// Where a replay that leaves out the run's first levels takes up the engine: its clock and its
// random generator as they stood when the level began.
struct ReplayResume {
    std::int64_t frames = 0;
    std::int64_t timeNs = 0;
    std::int64_t accumulatorNs = 0;
    std::uint64_t randomState = 0;
    std::uint64_t randomIncrement = 1;
};

struct Replay {
    static constexpr int kVersion = 1;
    std::string build;
    std::uint64_t seed = 1;
    Vec2 screen{1080.0f, 1920.0f};
    float pixelsPerPoint = 1.0f; // "ratio R", written when not 1
    SafeInsets safeArea;         // "safe T R B L", written when not all 0
    std::vector<ReplayPref> prefs;
    std::string ledger;            // the purchase ledger's JSON, one line; empty: nothing in it
    bool ledgerUnwritable = false; // "ledger unwritable": a damaged one could not be kept aside
    std::optional<ReplayResume> resume;
    std::vector<ReplayInput> inputs;
    std::int64_t endFrame = 0;

    // Every line before the inputs.
    std::string headText() const;
    std::string text() const;
    // Reads a whole replay in memory; a damaged one gives nullopt and `error` "line N: what is
    // wrong". (ReplayReader reads one line at a time.)
    static std::optional<Replay> parse(std::string_view text, std::string& error);
};

// Reads a replay from a stream one line at a time, so that playing a long run back never holds
// the whole of it: first the head, then one input after the other up to the "end" line.
class ReplayReader {
  public:
    // The longest line read: the purchase ledger's, whose file the store caps at 16 MiB.
    static constexpr std::size_t kMaxLineBytes = (std::size_t{16} << 20) + 1024;

    explicit ReplayReader(std::istream& in) : in_(in) {}
    // Reads the lines up to the first input into `head` (its inputs stay empty). False when the
    // replay is damaged: error() says "line N: what is wrong".
    bool readHead(Replay& head);
    // The next input, or nothing: at the "end" line (ended() true, endFrame() its frame) or at a
    // damaged line (error() not empty).
    std::optional<ReplayInput> next();
    bool ended() const { return ended_; }
    std::int64_t endFrame() const { return endFrame_; }
    const std::string& error() const { return error_; }

  private:
    enum class Got { Line, End, Fault };
    Got nextLine(); // the next line that has words into words_
    bool fail(const std::string& what);
    bool headLine(Replay& head);
    std::istream& in_;
    std::string line_;
    std::vector<std::string_view> words_;
    bool lineWaiting_ = false; // the head stopped at the first input, still in line_
    int number_ = 0;
    bool ended_ = false;
    std::int64_t lastFrame_ = 0;
    std::int64_t endFrame_ = 0;
    std::string error_;
};

// A pointer event as a replay line ("down 540.5 1203.25") and back.
std::string pointerLine(const PointerEvent& event);
std::optional<PointerEvent> parsePointerLine(std::string_view line);
void appendPointerLine(std::string& out, const PointerEvent& event);

} // namespace cbx::host
