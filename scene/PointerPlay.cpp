/*
 * Turns moves on the board into pointer events on the engine's input, running the caller's frame
 * step after each event so the game handles them one by one. A drag resolves its goal to a world
 * point, aims through the main camera and then sends press, moves and release in that order.
 * Lookups that can fail come before the press, so a move that reports failure has sent no input.
 * Success means the gesture was played to its end, not that the game accepted the move.
 */
#include "scene/PointerPlay.h"

#include "Assets/DragAndDrop.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "scene/DebugBoard.h"

using cbx::game::DragAndDrop;

namespace cbx::scene {

namespace {
constexpr int kDragFrames = 8;   // frames of pointer movement from the dock to the cell
constexpr int kSettleFrames = 2; // frames held over the cell so the highlight picks it

// Gives back false in every case so that callers can return it directly; a null `error` just drops
// the reason.
bool failWith(std::string* error, std::string why) {
    if (error)
        *error = std::move(why);
    return false;
}

// The drag plane is the one the handler builds at the press: through the container, facing the
// camera. The pointer is aimed so that the container, which floats kHeldZOffset further along z
// than the pointer's plane point, ends over the goal.
struct DragAim {
    Engine& engine;
    const Camera& camera;
    Plane plane;

    DragAim(Engine& e, const Camera& c, Vec3 from)
        : engine(e), camera(c), plane(Plane::through(c.object().forward(), from)) {}

    // The goal's height is ignored: x and z are fixed first, then y is solved from the plane
    // equation n·p + distance = 0. With normal (0, -1, 0) and distance 0.44, y comes out as
    // -(0.44) / -1 = 0.44.
    Vec2 at(Vec3 goal) const {
        Vec3 aim{goal.x, 0.0f, goal.z - DragAndDrop::kHeldZOffset};
        // A plane with no y component in its normal is vertical and gives no single height, so y
        // stays 0 instead of dividing by zero.
        if (plane.normal.y != 0.0f)
            aim.y = -(plane.distance + plane.normal.x * aim.x + plane.normal.z * aim.z) /
                    plane.normal.y;
        return camera.worldToScreenPoint(aim, engine.screenSize());
    }
};
} // namespace

FrameStep frameStep(Engine& engine) {
    // The step holds the engine by reference, so it must not outlive it.
    return [&engine] { engine.frame(1.0 / 60.0); };
}

std::optional<Vec2> screenPointOf(Engine& engine, Vec3 world) {
    Camera* camera = Camera::main(engine);
    if (!camera)
        return std::nullopt;
    return camera->worldToScreenPoint(world, engine.screenSize());
}

// One goal costs 12 frames: the press, 8 moves, 2 settling frames and the release. An empty `over`
// presses and releases on the container without moving.
bool dragDockPath(Engine& engine, int dock, const std::vector<Vec3>& over, const FrameStep& step,
                  std::string* error) {
    ObjectRef container = dockContainer(engine, dock);
    if (!container)
        return failWith(error,
                        "no container waits at dock " + std::to_string(dock) + " (docks are 0-2)");
    Camera* camera = Camera::main(engine);
    if (!camera)
        return failWith(error, "the scene has no main camera");
    const Vec3 from = container->position();
    // Built from the container's position before the press, since the container moves once it is
    // held.
    const DragAim aim(engine, *camera, from);
    Vec2 at = camera->worldToScreenPoint(from, engine.screenSize());
    engine.input().pointerDown(at);
    step();
    for (const Vec3& goal : over) {
        const Vec2 start = at;
        const Vec2 end = aim.at(goal);
        // Starts at 1 because the pointer already is at `start`: t runs from 0.125 to exactly 1,
        // so the last move lands on `end`.
        for (int i = 1; i <= kDragFrames; ++i) {
            float t = static_cast<float>(i) / kDragFrames;
            engine.input().pointerMove(start + (end - start) * t);
            step();
        }
        for (int i = 0; i < kSettleFrames; ++i) {
            engine.input().pointerMove(end);
            step();
        }
        // The next leg starts here, and after the last leg this is the release point.
        at = end;
    }
    engine.input().pointerUp(at);
    step();
    return true;
}

// Sends no input; it uses the same aim as dragDockPath, so the line matches the drag that would be
// played.
std::optional<DragLine> dragLineOnto(Engine& engine, int dock, int cellIdx) {
    const ObjectRef container = dockContainer(engine, dock);
    const ObjectRef target = cell(engine, cellIdx);
    Camera* camera = Camera::main(engine);
    if (!container || !target || !camera)
        return std::nullopt;
    const Vec3 from = container->position();
    const DragAim aim(engine, *camera, from);
    return DragLine{camera->worldToScreenPoint(from, engine.screenSize()),
                    aim.at(target->position())};
}

std::optional<Vec3> offBoardPoint(Engine& engine) {
    ObjectRef lastRow = cell(engine, 17);
    auto* game = controller(engine);
    // Cell 17 lies in the last row (cells 16 to 19). With that row at z 1.4 and the docks at -0.6,
    // the point has z 0.4.
    if (!lastRow || !game || game->contFirstPlace.empty())
        return std::nullopt;
    // Halfway between the last row of cells and the dock row: ground, neither cell nor pad.
    return Vec3{0.0f, 0.0f, (lastRow->position().z + game->contFirstPlace[0].z) * 0.5f};
}

std::optional<Vec3> dockPoint(Engine& engine, int dock) {
    auto* game = controller(engine);
    // The range is checked before indexing, so a negative or too large `dock` gives nullopt.
    if (!game || dock < 0 || dock >= static_cast<int>(game->contFirstPlace.size()))
        return std::nullopt;
    return game->contFirstPlace[dock];
}

bool dragDock(Engine& engine, int dock, std::optional<int> cellIdx, const FrameStep& step,
              std::string* error) {
    // The goal is resolved before the dock is looked at, so with both a bad cell and an empty dock
    // the error names the cell.
    std::optional<Vec3> goal;
    if (cellIdx) {
        ObjectRef target = cell(engine, *cellIdx);
        if (!target)
            return failWith(error,
                            "there is no cell " + std::to_string(*cellIdx) + " (cells are 0-19)");
        goal = target->position();
    } else {
        goal = offBoardPoint(engine);
        if (!goal)
            return failWith(error, "the scene has no board and docks to let go beside");
    }
    return dragDockPath(engine, dock, {*goal}, step, error);
}

bool tapCell(Engine& engine, int cellIdx, const FrameStep& step, std::string* error) {
    ObjectRef target = cell(engine, cellIdx);
    if (!target)
        return failWith(error, "there is no cell " + std::to_string(cellIdx) + " (cells are 0-19)");
    auto point = screenPointOf(engine, target->position());
    if (!point)
        return failWith(error, "the scene has no main camera");
    // Press and release share one point and each gets its own frame, so the game sees them apart
    // and without movement between.
    engine.input().pointerDown(*point);
    step();
    engine.input().pointerUp(*point);
    step();
    return true;
}

} // namespace cbx::scene
