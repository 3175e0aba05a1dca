// Examinations always come to rest: a board met again at the start of an examination since the
// last landing ends the chain, and a container removed mid-examination lets the queue go on.
#include <random>

#include "tests/play/PlayFixture.h"

using cbx::game::containerScript;

namespace play_test {
namespace {

const std::string kCut = "examinations repeat a board seen since the last landing: the queue "
                         "is emptied and the board rests";

class Settle : public PlayFixture {
  protected:
    Settle() : PlayFixture(16) { settle(); } // the first group has glided in

    int ballsOnCells() {
        int n = 0;
        for (const auto& found : engine.findAllWithTag("container"))
            if (auto* c = found.get<containerScript>(); c && c->placed)
                n += c->firstColorCount + c->secondColorCount;
        return n;
    }
    // Gives the first dock container waiting these contents and drops it on `cell` through
    // the pointer.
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
    // Runs up to `seconds`, counting the cut lines; true once at rest.
    bool runToRest(double seconds, int& cuts) {
        const double end = engine.time() + seconds;
        while (engine.time() < end) {
            frame();
            cuts += countOf(newLog(), kCut);
            if (cbx::scene::atRest(engine))
                return true;
        }
        return false;
    }
};

struct Board {
    const char* name;
    std::vector<std::pair<int, Contents>> puts;
    Contents landing;
    int landingCell;
};

// Taken literally, the re-queue rules examine these boards for ever while nothing moves.
TEST_F(Settle, ABoardThatWouldCycleForEverRests) {
    const Board boards[] = {
        // A one-colour container whose second colour is a spent leftover (count 0) takes a
        // neighbour of that colour for a same-colour one, and the re-queue never ends.
        {"spent leftover",
         {{10, two(1, 3, 2, 1)}, {9, two(1, 6, 2, 1)}, {5, one(2, 6)}},
         one(3, 1),
         0},
        // The importance fill re-queues full two-colour neighbours though it moved nothing.
        {"full two-colour neighbours",
         {{4, two(0, 5, 1, 4)}, {5, two(0, 5, 1, 4)}},
         two(0, 5, 1, 4),
         8},
    };
    for (const Board& b : boards) {
        SCOPED_TRACE(b.name);
        clearBoard();
        for (const auto& [cell, contents] : b.puts)
            put(cell, contents);
        const int balls = ballsOnCells() + b.landing.firstCount + b.landing.secondCount;
        land(b.landing, b.landingCell);
        newLog();
        int cuts = 0;
        EXPECT_TRUE(runToRest(20.0, cuts)) << "the board never came to rest";
        EXPECT_EQ(cuts, 1);
        EXPECT_FALSE(game().checkingActive);
        EXPECT_EQ(ballsOnCells(), balls) << "nothing burst, so every ball is still on the board";
        expectSound();
        // At rest for good.
        frame(120);
        EXPECT_TRUE(cbx::scene::atRest(engine));
    }
}

// The examination a landing starts sees the whole-board flags before the landing sets them,
// so the whole-board check's examination of the same lone container is no repeat.
TEST_F(Settle, ALoneLandingIsExaminedTwiceWithoutACut) {
    clearBoard();
    newLog();
    land(one(2, 3), 10);
    int cuts = 0;
    ASSERT_TRUE(runToRest(10.0, cuts));
    EXPECT_EQ(cuts, 0);
}

TEST_F(Settle, RemovingTheExaminedContainerLetsTheQueueGoOn) {
    clearBoard();
    auto examined = put(5, one(0, 1));
    auto waiting = put(12, one(1, 1));
    game().addToCheckList(waiting);
    cs(examined).check();
    ASSERT_TRUE(cs(examined).onCheck);
    newLog();
    cs(examined).propellerHit();
    EXPECT_FALSE(game().checkingActive);
    frame(2); // the removed one leaves, and the queue goes on by itself, without a landing
    EXPECT_FALSE(examined);
    const auto lines = newLog();
    EXPECT_EQ(countOf(lines, "importance sont say 0 PUT 12"), 1) << "the waiting one was examined";
    EXPECT_EQ(countOf(lines, "CHECK"), 1);
    EXPECT_FALSE(game().checkList[0]);
    settle();
    EXPECT_TRUE(cbx::scene::atRest(engine));
}

// Random boards on level 16 with a random landing: the balls stay on the board or burst, every
// cell holds at most one container, and the queue always drains. A thousand seeds, in four
// shards that can run side by side.
class RandomBoards : public Settle, public ::testing::WithParamInterface<int> {};

TEST_P(RandomBoards, ComeToRest) {
    std::vector<int> free;
    for (int i = 0; i < 20; ++i)
        if (cellAt(i).empty)
            free.push_back(i);
    ASSERT_GE(free.size(), 4u);
    int cutBoards = 0;
    const int shard = GetParam();
    for (std::uint32_t seed = 1 + 250 * shard; seed <= 250 * (shard + 1u); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        clearBoard();
        RandomBoard board(seed, free);
        for (int i = 0; i < board.count; ++i)
            ASSERT_TRUE(cbx::scene::putContainer(engine, board.cells[i], board.contents()));
        frame();
        const Contents landing = board.contents();
        const int balls = ballsOnCells() + landing.firstCount + landing.secondCount;
        land(landing, board.cells[board.count]);
        const int scoreBefore = game().score;
        int cuts = 0;
        ASSERT_TRUE(runToRest(120.0, cuts)) << "the queue never drained";
        cutBoards += cuts > 0;
        EXPECT_LE(cuts, 1);
        const int burst = game().score - scoreBefore;
        EXPECT_EQ(ballsOnCells() + burst, balls) << "balls lost or made";
        for (const auto& fault : cbx::scene::boardFaults(engine))
            ADD_FAILURE() << fault;
        game().score = 0; // never let the level be won mid-run
        if (HasFailure())
            break;
    }
    RecordProperty("boardsCut", cutBoards);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomBoards, ::testing::Range(0, 4));

} // namespace
} // namespace play_test
