#pragma once
// Moves made the way a player makes them: pointer presses, drags and releases at screen
// points computed from the main camera, with frames run in between. The script commands, the
// bot and the tests all play through here.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/Math.h"

namespace cbx {
class Engine;
}

namespace cbx::scene {

// Runs one frame of game time (1/60 s headless).
using FrameStep = cbx::Callback<void()>;
FrameStep frameStep(Engine& engine);

// The screen point of a world position through the main camera (nullopt without a camera).
std::optional<Vec2> screenPointOf(Engine& engine, Vec3 world);

// The ground beside the board (between the last row of cells and the docks), and dock
// position `dock`; nullopt when the scene has no such place.
std::optional<Vec3> offBoardPoint(Engine& engine);
std::optional<Vec3> dockPoint(Engine& engine, int dock);

// Presses on the container at dock position `dock`, drags it over several frames until the
// held container floats over cell `cell` (nullopt: the ground beside the board instead) and
// releases. Returns false, with the reason in `error`, when there is no such container or
// cell or no camera.
bool dragDock(Engine& engine, int dock, std::optional<int> cell, const FrameStep& step,
              std::string* error = nullptr);

// Presses on the dock container and carries it over each world point in turn (several frames
// each), then releases where the last one is.
bool dragDockPath(Engine& engine, int dock, const std::vector<Vec3>& over, const FrameStep& step,
                  std::string* error = nullptr);

// Where a player presses and lets go to drag dock container `dock` onto cell `cell`, as
// dragDock does, in screen pixels: on the container, and aimed so that the held container ends
// over the cell. nullopt when there is no such container or cell or no camera.
struct DragLine {
    Vec2 start;
    Vec2 end;
};
std::optional<DragLine> dragLineOnto(Engine& engine, int dock, int cell);

// Presses and releases on cell `cell`.
bool tapCell(Engine& engine, int cell, const FrameStep& step, std::string* error = nullptr);

} // namespace cbx::scene
