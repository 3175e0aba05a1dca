#pragma once
// The board's invariants at rest, checked by the tests and the bot after every move:
// every ball sits in exactly one container slot, each container's counts equal its slots, no
// cell holds two containers and no cell is taken with nothing on it, and balls leave the board
// only by bursting, nine at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ComponentList.h"
#include "platform/engine/Ref.h"

namespace cbx {
class Engine;
}
namespace cbx::game {
class ballScript;
class boxPlaceScript;
class containerScript;
} // namespace cbx::game

namespace cbx::scene {

// Nothing is moving or being decided: no examination, nothing queued, no ball or container
// gliding, no container about to burst, no ball icon in flight.
bool atRest(Engine& engine);

// Nothing moves: no ball or container gliding, no container about to burst or leave, no ball
// icon in flight. Examinations may still be queued: two-colour neighbours that each rank the
// other among their colour's holders re-queue each other for as long as they stand.
bool quiet(Engine& engine);

// The same two checks for a caller that asks on every frame (the bot): the objects they look
// at are listed once and brought up to date only when the engine's set of objects changes. One
// engine per watch.
class RestWatch {
  public:
    bool atRest(Engine& engine);
    bool quiet(Engine& engine);
    // Both at once, for a caller that asks both of the same frame: atRest is only looked for
    // when the board is quiet.
    struct Look {
        bool atRest = false;
        bool quiet = false;
    };
    Look look(Engine& engine);

  private:
    // The balls, containers and flying icons of the scene, kept up to date from the components
    // added since the last look (the engine lists them in the order they were added) and
    // dropping those whose object has gone, so a frame that changes the object set costs
    // only what changed.
    void refresh(Engine& engine);
    bool moving(Engine& engine, bool examinationsCount);

    std::vector<Ref<game::ballScript>> balls_;
    std::vector<Ref<game::containerScript>> containers_;
    std::vector<ObjectRef> icons_;
    // Where moving() found something moving last time (an index into one of the lists).
    struct Mover {
        enum Kind { None, Icon, Ball, Container } kind = None;
        std::size_t index = 0;
    };
    Mover lastMover_;
    std::uint64_t lastComponent_ = 0; // serial of the newest component looked at
    std::uint64_t version_ = 0;
    std::uint64_t removals_ = 0; // the engine's removalVersion() when gone entries were dropped
    bool listed_ = false;
};

// The faults of the board as it stands (empty when sound). Call it at rest.
std::vector<std::string> boardFaults(Engine& engine);

// Follows the balls from one rest to the next: a ball that has left must have burst.
class BallLedger {
  public:
    // `bursts` is the running count of ball bursts (the soft impact haptics count them).
    // Returns the faults of the board plus those of the balls gone since the last call.
    std::vector<std::string> check(Engine& engine, std::int64_t bursts);

  private:
    std::vector<std::uint64_t> balls_; // serials of the balls at the last call, ascending
    std::int64_t bursts_ = 0;
    bool first_ = true;
    // The board's pieces between calls, so a check reads those instead of every object.
    ComponentList<game::containerScript> containers_;
    ComponentList<game::ballScript> ballList_;
    ComponentList<game::boxPlaceScript> cells_;
};

} // namespace cbx::scene
