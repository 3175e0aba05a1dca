#pragma once
// Records every input the engine gets from outside, as replay lines (Replay.h); startGame()
// sets one up on every host. A native run writes its replay as it goes, to a temporary file put
// in place when the run ends; the page keeps the latest levels of its visit in memory.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/host/common/Replay.h"

namespace cbx {
class Engine;
}

namespace cbx::host {

class ReplayFile;

class ReplayRecorder {
  public:
    // What waits in memory before it is written out, even within one level.
    static constexpr std::size_t kFlushBytes = 64 * 1024;

    ReplayRecorder();
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Starts listening to the engine's pointer input, noted inputs and scene loads. `seed` goes
    // into the head; the screen and the stored values are taken when the level scene first
    // starts.
    void attach(Engine& engine, std::uint64_t seed, Vec2 screen);

    // Writes the replay into the data folder's replays/ as the run goes: appended to a
    // temporary file at every level's end and start and whenever kFlushBytes wait; end() puts it in
    // place as latest.replay (the one before kept as previous.replay). A kill leaves the
    // previous replay whole and this one readable up to its last flush. Returns an empty
    // string, or what went wrong (nothing is recorded then).
    std::string saveTo(const std::filesystem::path& dataDir);
    // The run is over: the rest and the "end" line are written and the file put in place.
    // Returns an empty string, or what went wrong. Without saveTo(), nothing is done.
    std::string end();

    // Kept in memory (no saveTo()): at most about `bytes` of input lines, whole levels dropped
    // from the front as the bound is passed. The replay then starts at a level's start, with
    // the stored values, the ledger, the clock and the random generator of that moment; a level
    // larger than the bound on its own is kept whole.
    void keepAtMost(std::size_t bytes);
    // In memory: the replay so far, ending at the frames run until now.
    std::string text() const;

  private:
    // A level's start in the kept text, and the head a replay starting there has.
    struct LevelMark {
        std::size_t offset = 0;
        Replay head;
    };
    void note(std::int64_t frame, std::string_view line);
    void pointer(const PointerEvent& event);
    void sceneStarts();
    void added(); // after each line: write out or trim when due
    Replay headNow(bool resuming) const;
    bool writeOut();
    void trim();

    Engine* engine_ = nullptr;
    Replay head_;        // build, seed, screen, stored values, ledger (no inputs)
    std::string inputs_; // the input lines not yet written out (in memory: those kept)
    bool headTaken_ = false;
    bool held_ = false; // the primary button is down, as the engine will route it
    int scenesBuilt_ = 0;
    std::unique_ptr<ReplayFile> file_;
    bool headWritten_ = false;
    bool fileFailed_ = false;
    std::size_t keep_ = 0; // 0: everything
    std::deque<LevelMark> marks_;
};

} // namespace cbx::host
