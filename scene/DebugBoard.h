#pragma once
// Test hooks that lay out a board directly: containers with given contents put on cells as a
// level box would put them, and dock containers whose contents are set once they have filled.
// Used by the headless debug-put / debug-dock commands and by the tests.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cbx {
class Engine;
}
namespace cbx::game {
class gameControllerScript;
class containerScript;
} // namespace cbx::game

namespace cbx::scene {

// Balls of a container: `firstCount` of `firstColor` in the lowest slots, then `secondCount`
// of `secondColor` (999 and 0 when there is none).
struct Contents {
    std::int32_t firstColor = 0;
    std::int32_t firstCount = 0;
    std::int32_t secondColor = 999;
    std::int32_t secondCount = 0;
};

// Parses "F:N" or "F:N,S:M". On a mistake returns nullopt and says why in `error`.
std::optional<Contents> parseContents(std::string_view text, std::string& error);

game::gameControllerScript* controller(Engine& engine);
// Cell `index` (0..19) in the level layout's order, or an empty reference.
ObjectRef cell(Engine& engine, int index);

// A container named "PUT <cell>" holding `contents`, standing on cell `cellIdx` as a container
// that starts on the board does (placed and recorded for the fail check by its own start-up,
// which runs on the next frame). Empty when there is no free cell of that index.
ObjectRef putContainer(Engine& engine, int cellIdx, const Contents& contents,
                       std::string* error = nullptr);

// Replaces the balls of a container that has filled itself with `contents`.
void setContents(game::containerScript& container, const Contents& contents);

// The dock container at dock position `dock` (0..2), waiting there, arriving or returning;
// empty when none.
ObjectRef dockContainer(Engine& engine, int dock);

// Hands queued contents, in order, to the dock groups' containers as they appear (level 1's
// tutorial group included, a rescue's containers not), on the frame they have filled
// themselves. Lives on an object of its own.
class DockContents : public Component {
  public:
    void queue(const Contents& contents) { pending_.push_back(contents); }
    bool empty() const { return pending_.empty(); }
    void update() override;

  private:
    std::deque<Contents> pending_;
    std::vector<ObjectRef> seen_;
};

// Makes the object carrying DockContents in the running scene.
DockContents& addDockContents(Engine& engine, const std::vector<Contents>& contents);

} // namespace cbx::scene
