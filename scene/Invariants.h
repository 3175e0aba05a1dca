#pragma once
// The board's invariants at rest, checked by the tests and the bot after every move:
// every ball sits in exactly one container slot, each container's counts equal its slots, no
// cell holds two containers and no cell is taken with nothing on it, and balls leave the board
// only by bursting, nine at a time.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace cbx {
class Engine;
}

namespace cbx::play {

// Nothing is moving or being decided: no examination, nothing queued, no ball or container
// gliding, no container about to burst, no ball icon in flight.
bool atRest(Engine& engine);

// Nothing moves: no ball or container gliding, no container about to burst or leave, no ball
// icon in flight. Examinations may still be queued: two-colour neighbours that each rank the
// other among their colour's holders re-queue each other for as long as they stand.
bool quiet(Engine& engine);

// The faults of the board as it stands (empty when sound). Call it at rest.
std::vector<std::string> boardFaults(Engine& engine);

// Follows the balls from one rest to the next: a ball that has left must have burst.
class BallLedger {
  public:
    // `bursts` is the running count of ball bursts (the soft impact haptics count them).
    // Returns the faults of the board plus those of the balls gone since the last call.
    std::vector<std::string> check(Engine& engine, std::int64_t bursts);

  private:
    std::set<std::uint64_t> balls_; // serials of the balls at the last call
    std::int64_t bursts_ = 0;
    bool first_ = true;
};

} // namespace cbx::play
