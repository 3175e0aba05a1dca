/*
 * Drives cbx::DebugLog through its public members: write and writeJoined put lines in, takeNew
 * hands out those not taken before, lines shows what is retained, and echo receives a line as it
 * is written. Each test builds its own log and, where retention matters, sets capacity before the
 * first write. Reading with takeNew moves the unread position but leaves the retained lines alone,
 * so the two are checked against each other.
 */
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(DebugLog, TakeNewReturnsEachLineOnceAndEchoSeesAll) {
    cbx::DebugLog log;
    Lines echoed;
    log.echo = [&](const std::string& line) { echoed.push_back(line); };
    log.write("CHECK ALL");
    log.write("fail RW");
    EXPECT_EQ(log.takeNew(), (Lines{"CHECK ALL", "fail RW"}));
    EXPECT_TRUE(log.takeNew().empty());
    log.write("propeller 1");
    EXPECT_EQ(log.takeNew(), (Lines{"propeller 1"}));
    EXPECT_EQ(log.lines(), (Lines{"CHECK ALL", "fail RW", "propeller 1"}));
    EXPECT_EQ(echoed, log.lines());
    log.clear();
    EXPECT_TRUE(log.lines().empty());
    log.write("after clear");
    EXPECT_EQ(log.takeNew(), (Lines{"after clear"}));
}

TEST(DebugLog, CapacityDropsTheOldestAndKeepsUnreadLinesInStep) {
    cbx::DebugLog log;
    log.capacity = 3;
    log.write("1");
    log.write("2");
    EXPECT_EQ(log.takeNew(), (Lines{"1", "2"}));
    log.write("3");
    log.write("4");
    log.write("5"); // drops "1" and "2"; "3" is still unread
    EXPECT_EQ(log.lines(), (Lines{"3", "4", "5"}));
    EXPECT_EQ(log.takeNew(), (Lines{"3", "4", "5"}));
    // takeNew has just emptied the unread part. Five writes then pass through a log of three, so
    // "6" and "7" fall out unread and the next takeNew has to start at "8".
    for (int i = 6; i <= 10; ++i)
        log.write(std::to_string(i)); // unread lines dropped too
    EXPECT_EQ(log.takeNew(), (Lines{"8", "9", "10"}));
}

TEST(DebugLog, ZeroCapacityKeepsNothingButStillEchoes) {
    cbx::DebugLog log;
    log.capacity = 0;
    log.write("unseen");
    EXPECT_TRUE(log.lines().empty());
    Lines echoed;
    log.echo = [&](const std::string& line) { echoed.push_back(line); };
    log.writeJoined({"fail ", "RW"});
    EXPECT_EQ(echoed, (Lines{"fail RW"}));
    EXPECT_TRUE(log.takeNew().empty());
}

TEST(DebugLog, LargeLogsStayWithinCapacity) {
    cbx::DebugLog log;
    log.capacity = 1000;
    for (int i = 0; i < 5000; ++i) {
        log.write(std::to_string(i));
        ASSERT_LE(log.lines().size(), 1000u);
    }
    EXPECT_EQ(log.lines().back(), "4999");
    // The lower bound leaves room for trimming several old lines at once, but fails a log that
    // empties itself when full.
    EXPECT_GE(log.lines().size(), 900u);
}

} // namespace
