// Neighbour scan, colour priorities and ball transfer on small fixture boards. Cell 5 is the
// examined container's; cells 0, 1, 2, 4, 6, 8, 9 and 10 are its neighbours.
#include "tests/play/PlayFixture.h"

using cbx::game::ballScript;

namespace play_test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSlack = kFrame + 1e-6;

class Match : public PlayFixture {};

struct SameColourCase {
    std::vector<int> counts; // one-colour red neighbours, in query order
    std::vector<int> listed; // the counts contsSameColor ends with
};

TEST_F(Match, SameColourListTestsSlotZeroAtEveryStep) {
    const std::vector<SameColourCase> cases = {
        {{3, 5, 4}, {5, 4, 3}},
        {{5, 3, 4}, {5}},
        {{4, 3, 5}, {5, 4}},
    };
    const int cells[] = {4, 6, 1};
    for (const auto& c : cases) {
        // A fresh board for each case: clear the previous one.
        clearBoard();
        auto r = put(5, one(0, 1));
        for (std::size_t i = 0; i < c.counts.size(); ++i)
            put(cells[i], one(0, c.counts[i]));
        cs(r).checkContsAround2();
        std::vector<int> listed;
        for (const auto& entry : cs(r).contsSameColor)
            if (entry)
                listed.push_back(cs(entry).firstColorCount);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(cs(r).contsSameColorCount, static_cast<int>(c.listed.size()));
    }
}

TEST_F(Match, ImportanceRanksOneColourFirstAndNewcomersOnTies) {
    auto r = put(5, one(0, 2));
    auto a = put(4, one(0, 4));
    auto b = put(6, two(0, 6, 1, 2));
    auto c = put(1, one(0, 4));
    cs(r).checkContsAround2();
    const auto& list = cs(r).firstColorImportance;
    EXPECT_TRUE(list[0] == c);
    EXPECT_TRUE(list[1] == a);
    EXPECT_TRUE(list[2] == b);
    EXPECT_FALSE(list[3]);
}

TEST_F(Match, LoneNeighbourLeavesTheImportanceListsEmpty) {
    auto r = put(5, two(0, 2, 1, 2));
    put(6, two(0, 3, 1, 1));
    cs(r).checkContsAround2();
    auto lines = newLog();
    EXPECT_EQ(countOf(lines, "importance sont say 1 PUT 5"), 1);
    EXPECT_FALSE(cs(r).firstColorImportance[0]);
    EXPECT_FALSE(cs(r).secondColorImportance[0]);
    EXPECT_EQ(cs(r).contsSameColorCount, 0); // a two-colour container gathers none
}

TEST_F(Match, EmptiedNeighbourGoesTwoTenthsAfterItsLastBall) {
    auto r = put(5, one(0, 3));
    auto n = put(6, one(0, 4));
    std::vector<cbx::ObjectRef> given(cs(n).balls.begin(), cs(n).balls.begin() + 4);
    cs(r).check();
    std::vector<double> moves;
    double goneAt = -1;
    bool freedWithLastMove = false;
    for (int f = 0; f < 120 && goneAt < 0; ++f) {
        int before = cs(r).firstColorCount;
        frame();
        if (cs(r).firstColorCount != before) {
            moves.push_back(engine.time());
            if (moves.size() == 4)
                freedWithLastMove = cellAt(6).empty;
        }
        if (!n)
            goneAt = engine.time();
    }
    ASSERT_EQ(moves.size(), 4u);
    for (std::size_t i = 1; i < moves.size(); ++i) {
        EXPECT_GE(moves[i] - moves[i - 1], 0.05 - 1e-6);
        EXPECT_LE(moves[i] - moves[i - 1], 0.05 + kSlack);
    }
    EXPECT_TRUE(freedWithLastMove);
    EXPECT_GE(goneAt - moves.back(), 0.2 - 1e-6);
    EXPECT_LE(goneAt - moves.back(), 0.2 + kSlack);
    // From the giver's highest slot down into the lowest holes.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(cs(r).balls[3 + i] == given[3 - i]) << i;
    settle();
    EXPECT_EQ(cs(r).firstColorCount, 7);
    expectSound();
}

TEST_F(Match, NinthBallOfOneColourMarksTheCompletion) {
    auto r = put(5, one(0, 5));
    auto n = put(6, two(0, 4, 1, 2));
    cs(r).check();
    runFor(0.5);
    EXPECT_EQ(cs(r).firstColorCount, 9);
    EXPECT_TRUE(cs(r).fullSame);
    int marked = 0;
    for (const auto& ball : cs(r).balls) {
        auto* b = ball.get<ballScript>();
        if (b && b->lastBall) {
            ++marked;
            EXPECT_TRUE(b->container == r);
        }
    }
    EXPECT_EQ(marked, 1);
    ASSERT_TRUE(n);
    EXPECT_EQ(cs(n).firstColorCount, 0);
    EXPECT_EQ(cs(n).secondColorCount, 2);
    settle();
    EXPECT_FALSE(r);
    EXPECT_TRUE(cellAt(5).empty);
    EXPECT_EQ(game().score, 9);
    expectSound();
}

TEST_F(Match, SameColourRuleRequeuesWhenTheBiggestCannotFit) {
    // B first in query order, so that A, with more, goes in front of it: [A, B].
    auto r = put(5, one(0, 3));
    auto b = put(4, one(0, 5));
    auto a = put(6, one(0, 6));
    game().checkList[0] = b;
    game().checkList[1] = a;
    cs(r).check();
    newLog();
    frame(); // the neighbour pass: no move, both turns re-queue, the next examination starts
    auto lines = newLog();
    EXPECT_EQ(cs(r).firstColorCount, 3);
    EXPECT_EQ(countOf(lines, "1 renk 1-1 match"), 2);
    // A went back in front of B, so A is examined next and B waits in slot 1.
    EXPECT_EQ(countOf(lines, "importance sont say 1 PUT 6"), 1);
    EXPECT_FALSE(game().checkList[0]);
    EXPECT_TRUE(game().checkList[1] == b);
}

TEST_F(Match, SameColourRulePullsWhenTheBiggestFits) {
    auto r = put(5, one(0, 2));
    auto b = put(4, one(0, 5));
    auto a = put(6, one(0, 6));
    cs(r).check();
    newLog();
    frame();
    auto lines = newLog();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3], "1 renk 1-1 match");
    EXPECT_EQ(lines[4], "1 renk 1-1 match");
    settle();
    // B, first in turn, gave all five and left; A then gave the two that filled R.
    EXPECT_FALSE(b);
    EXPECT_EQ(game().score, 9);
    ASSERT_TRUE(a);
    EXPECT_EQ(cs(a).firstColorCount, 4);
    expectSound();
}

struct PairCase {
    Contents examined, neighbour;
    int examinedRed;
};

TEST_F(Match, PairwiseRuleTakesOnlyFromNoBiggerHolder) {
    const std::vector<PairCase> cases = {
        {two(0, 3, 1, 2), two(0, 3, 2, 4), 6}, // equal counts: the examined one takes them
        {two(0, 2, 1, 2), two(0, 3, 2, 4), 2}, // the neighbour holds more: nothing moves
    };
    for (const auto& c : cases) {
        clearBoard();
        auto r = put(5, c.examined);
        put(6, c.neighbour);
        cs(r).check();
        runFor(1.0);
        EXPECT_EQ(cs(r).firstColorCount, c.examinedRed);
        EXPECT_EQ(cs(r).secondColorCount, 2);
    }
}

TEST_F(Match, PairwiseRuleRemovesAGiverItEmpties) {
    auto r = put(5, two(0, 3, 1, 3));
    auto n = put(6, two(0, 2, 1, 1));
    cs(r).check();
    settle();
    EXPECT_FALSE(n);
    EXPECT_TRUE(cellAt(6).empty);
    EXPECT_EQ(cs(r).firstColorCount, 5);
    EXPECT_EQ(cs(r).secondColorCount, 4);
    expectSound();
}

TEST_F(Match, ImportanceFillTakesFromTheLowestRankedFirstWithOnePause) {
    auto r = put(5, two(0, 3, 1, 1));
    auto p1 = put(4, one(0, 5));
    auto p2 = put(6, one(0, 4));
    auto p3 = put(1, two(0, 2, 2, 2));
    cs(r).check();
    newLog();
    std::vector<std::pair<double, std::string>> timed;
    std::vector<std::pair<double, int>> p3Left, p2Left;
    for (int f = 0; f < 90; ++f) {
        int before3 = p3 ? cs(p3).firstColorCount : -1;
        int before2 = p2 ? cs(p2).firstColorCount : -1;
        frame();
        if (p3 && cs(p3).firstColorCount != before3)
            p3Left.push_back({engine.time(), 0});
        if (p2 && cs(p2).firstColorCount != before2)
            p2Left.push_back({engine.time(), 0});
        for (auto& line : newLog())
            timed.push_back({engine.time(), line});
        if (!cs(r).onCheck)
            break;
    }
    ASSERT_EQ(p3Left.size(), 2u);
    ASSERT_EQ(p2Left.size(), 3u);
    EXPECT_LT(p3Left.back().first, p2Left.front().first);
    EXPECT_EQ(cs(p1).firstColorCount, 5); // the first-ranked holder never gives here
    EXPECT_EQ(cs(p3).secondColorCount, 2);
    double bitti = -1, devam = -1;
    std::vector<std::string> requeued;
    for (auto& [t, line] : timed) {
        if (line == "nulla bitti PUT 5" && bitti < 0)
            bitti = t;
        if (line == "nulla devam PUT 5" && devam < 0)
            devam = t;
        if (line.rfind("ikiliden tekliye gecis ", 0) == 0 && requeued.size() < 3)
            requeued.push_back(line.substr(23));
    }
    EXPECT_GE(devam - bitti, 0.4 - 1e-6);
    EXPECT_LE(devam - bitti, 0.4 + kSlack);
    EXPECT_EQ(requeued, (std::vector<std::string>{"PUT 4", "PUT 6", "PUT 1"}));
    // One pause only: the later turns' re-queues follow at once.
    int devams = 0;
    for (auto& [t, line] : timed)
        if (line == "nulla devam PUT 5") {
            ++devams;
            EXPECT_LE(t - devam, kSlack);
        }
    EXPECT_EQ(devams, 3);
    EXPECT_EQ(cs(r).firstColorCount, 8);
    settle();
    expectSound();
}

// A full container bursting on the board has no claim on its balls any more: a two-colour
// neighbour's importance fill must pass over it, or burst balls would live on inside the
// receiver (scored, invisible, never to burst again) while the full one leaves short.
TEST_F(Match, ImportanceFillPassesOverABurstingContainer) {
    auto r = put(5, two(0, 3, 1, 1));
    auto full = put(6, one(0, 9));
    auto front = put(4, one(0, 9)); // ranked in front of the full one: ties go to the newcomer
    cbx::scene::BallLedger ledger;
    ASSERT_TRUE(
        ledger.check(engine, haptics->count(cbx::services::HapticPreset::SoftImpact)).empty());
    cs(full).fullSame = true;
    cs(full).startRoutine(cs(full).containerFUll2());
    runFor(0.3); // the first balls have burst
    cs(r).check();
    const auto& ranked = cs(r).firstColorImportance;
    ASSERT_TRUE(ranked[0] == front);
    ASSERT_TRUE(ranked[1] == full);
    settle();
    EXPECT_FALSE(full);
    EXPECT_EQ(cs(r).firstColorCount, 3);
    EXPECT_EQ(cs(r).secondColorCount, 1);
    for (const auto& fault :
         ledger.check(engine, haptics->count(cbx::services::HapticPreset::SoftImpact)))
        ADD_FAILURE() << fault;
}

} // namespace
} // namespace play_test
