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
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/engine/UI.h"

namespace cbx {
class Engine;
}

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
    std::vector<ReplayInput> inputs;
    std::int64_t endFrame = 0;

    std::string text() const;
    // Reads a replay; a damaged one gives nullopt and `error` "line N: what is wrong".
    static std::optional<Replay> parse(std::string_view text, std::string& error);
};

// A pointer event as a replay line ("down 540.5 1203.25") and back.
std::string pointerLine(const PointerEvent& event);
std::optional<PointerEvent> parsePointerLine(std::string_view line);

// Records every input the engine gets from outside: set up by startGame() on every host.
class ReplayRecorder {
  public:
    // Starts listening to the engine's pointer input and noted inputs. `seed` goes into the
    // header; the screen and the stored values are taken when the level scene first starts.
    void attach(Engine& engine, std::uint64_t seed, Vec2 screen);
    // The replay so far, ending at the frames run until now.
    std::string text() const;

  private:
    void note(std::int64_t frame, std::string_view line);
    Engine* engine_ = nullptr;
    Replay replay_;      // the head: build, seed, screen, stored values, ledger (no inputs)
    std::string inputs_; // the input lines as the file has them, one text for the whole run
    bool prefsTaken_ = false;
};

// Writes `text` to replays/latest.replay in the data folder, the one there before kept as
// replays/previous.replay. Returns an empty string, or what went wrong.
std::string writeLatestReplay(const std::filesystem::path& dataDir, const std::string& text);

} // namespace cbx::host
