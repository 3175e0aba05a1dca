// The cut of a repeating examination chain is exact: it fires only on a board that would cycle
// for ever. Random boards played with the cut switched off and on end alike wherever both come
// to rest, and small boards pin what the cut's fingerprint must hold.
#include <optional>
#include <random>
#include <sstream>

#include "tests/play/PlayFixture.h"

using cbx::game::ballScript;
using cbx::game::containerScript;

namespace play_test {
namespace {

const std::string kCut = "examinations repeat a board seen since the last landing: the queue "
                         "is emptied and the board rests";

class Cut : public PlayFixture {
  protected:
    Cut() : PlayFixture(16) { settle(); } // the first group has glided in

    // Drops the first dock container waiting, with these contents, on `cell`.
    void land(const Contents& contents, int cell) {
        for (int dock = 0; dock < 3; ++dock) {
            cbx::ObjectRef held = cbx::scene::dockContainer(engine, dock);
            if (!held)
                continue;
            cbx::scene::setContents(cs(held), contents);
            std::string error;
            ASSERT_TRUE(cbx::scene::dragDock(engine, dock, cell, step, &error)) << error;
            return;
        }
        FAIL() << "no container at the dock";
    }

    // The board where it ends: every cell's container, its counts and slots, and the score.
    std::string board() {
        std::ostringstream out;
        out << "score " << game().score;
        for (int i = 0; i < 20; ++i)
            for (const auto& found : engine.findAllWithTag("container")) {
                auto* c = found.get<containerScript>();
                if (!c || !c->placed || c->selectedBoxPlace != cbx::scene::cell(engine, i))
                    continue;
                out << " | " << i << ": " << c->firstColor << "x" << c->firstColorCount << " "
                    << c->secondColor << "x" << c->secondColorCount << " [";
                for (const auto& slot : c->balls)
                    out << (slot ? slot.get<ballScript>()->ballColor : -1) << ' ';
                out << ']';
            }
        return out.str();
    }

    // Lays `puts` out, drops `landing` on `landingCell` and runs for up to `seconds`: where the
    // board ends, or nothing when it has not come to rest by then.
    std::optional<std::string> play(const std::vector<std::pair<int, Contents>>& puts,
                                    const Contents& landing, int landingCell, bool cut,
                                    double seconds, int& cuts) {
        clearBoard();
        // Both ways from the same start: the physics ticks in the same phase against the frames
        // (5 ticks to 6 frames) and the same draws (the flying icons' curves).
        while (engine.frameCount() % 6 != 0)
            frame();
        engine.random().setSeed(16);
        game().score = 0;
        game().cycleCut = cut;
        for (const auto& [cell, contents] : puts)
            EXPECT_TRUE(cbx::scene::putContainer(engine, cell, contents));
        frame();
        newLog();
        land(landing, landingCell);
        const double end = engine.time() + seconds;
        cuts = 0;
        while (engine.time() < end) {
            frame();
            cuts += countOf(newLog(), kCut);
            if (cbx::scene::atRest(engine)) {
                frame(30); // at rest for good
                cuts += countOf(newLog(), kCut);
                return board();
            }
        }
        return std::nullopt;
    }

    // Plays the board both ways; false (and a failure) when they end apart.
    void expectAlike(const std::vector<std::pair<int, Contents>>& puts, const Contents& landing,
                     int landingCell, int& compared) {
        int cutsOff = 0, cutsOn = 0;
        const auto off = play(puts, landing, landingCell, false, 15.0, cutsOff);
        const auto on = play(puts, landing, landingCell, true, 60.0, cutsOn);
        ASSERT_TRUE(on) << "with the cut the board never came to rest";
        EXPECT_EQ(cutsOff, 0);
        if (!off)
            return; // it cycles without the cut: nothing to compare
        ++compared;
        EXPECT_EQ(*on, *off) << "the cut changed where a board that rests by itself ends";
        EXPECT_EQ(cutsOn, 0) << "the cut fired on a board that rests by itself";
    }
};

// Boards that come to rest by themselves and meet a board they have seen before on the way
// (the same containers, balls and flags): while a burst is still under way the moment differs,
// and with another queue the next examinations differ. The cut must not fire on either.
TEST_F(Cut, ABoardSeenAgainAtAnotherMomentOrWithAnotherQueueIsNoRepeat) {
    struct Board {
        const char* name;
        std::vector<std::pair<int, Contents>> puts;
        Contents landing;
        int landingCell;
    };
    const Board boards[] = {
        {"met again while a burst is under way",
         {{5, two(3, 6, 0, 3)},
          {12, one(1, 6)},
          {10, one(3, 1)},
          {8, one(3, 7)},
          {11, two(1, 3, 3, 4)},
          {9, one(3, 2)},
          {6, one(3, 7)},
          {4, two(1, 7, 0, 1)},
          {14, two(3, 6, 0, 2)},
          {0, one(1, 1)},
          {15, two(2, 4, 1, 1)},
          {16, two(2, 1, 3, 5)},
          {13, one(1, 5)}},
         two(1, 3, 2, 4),
         3},
        {"met again with another queue",
         {{0, one(0, 6)},
          {4, two(1, 8, 2, 1)},
          {14, two(1, 4, 2, 1)},
          {9, two(1, 7, 0, 2)},
          {3, one(0, 4)},
          {12, one(3, 3)},
          {16, one(3, 5)},
          {19, one(1, 4)},
          {5, one(1, 8)},
          {7, two(1, 2, 2, 1)},
          {6, two(3, 5, 1, 4)},
          {10, one(3, 8)}},
         two(0, 8, 3, 1),
         11},
    };
    for (const Board& b : boards) {
        SCOPED_TRACE(b.name);
        int compared = 0;
        expectAlike(b.puts, b.landing, b.landingCell, compared);
        EXPECT_EQ(compared, 1) << "the board no longer rests by itself";
    }
}

// The landing empties the boards seen only at its end: the examination it starts sees the
// whole-board flags the last landing left, which the whole-board check's examination of the
// same board shares when that landing's check has run (checkAllActive). On an empty board after
// such a check, a lone landing is examined twice, with no cut.
TEST_F(Cut, ALoneLandingAfterAWholeBoardCheckIsExaminedTwiceWithoutACut) {
    int cuts = 0;
    ASSERT_TRUE(play({}, one(2, 3), 10, true, 10.0, cuts));
    ASSERT_TRUE(game().checkAllActive);
    clearBoard(); // as a burst would take it
    ASSERT_TRUE(game().checkAllActive);
    land(one(1, 3), 5);
    for (int i = 0; i < 600 && !cbx::scene::atRest(engine); ++i) {
        frame();
        cuts += countOf(newLog(), kCut);
    }
    ASSERT_TRUE(cbx::scene::atRest(engine));
    EXPECT_EQ(cuts, 0);
}

// Random boards on level 16 with a random landing, played with the cut off and on: a board that
// comes to rest without the cut ends the same with it, and the cut never fires there.
class CutOffAndOn : public Cut, public ::testing::WithParamInterface<int> {};

TEST_P(CutOffAndOn, EndAlikeOnEveryBoardThatRestsBothWays) {
    std::vector<int> free;
    for (int i = 0; i < 20; ++i)
        if (cellAt(i).empty)
            free.push_back(i);
    int compared = 0;
    const int shard = GetParam();
    for (std::uint32_t seed = 1 + 100 * shard; seed <= 100 * (shard + 1u); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomBoard board(seed, free);
        std::vector<std::pair<int, Contents>> puts;
        for (int i = 0; i < board.count; ++i)
            puts.push_back({board.cells[i], board.contents()});
        expectAlike(puts, board.contents(), board.cells[board.count], compared);
        if (HasFailure())
            break;
    }
    EXPECT_GT(compared, 50) << "too few boards rest without the cut to compare";
    RecordProperty("compared", compared);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CutOffAndOn, ::testing::Range(0, 4));

} // namespace
} // namespace play_test
