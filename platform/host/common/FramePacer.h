#pragma once
// The clock of the hosts that run in real time (the desktop window, the page): game time goes
// in whole frames of 1/60 s, as headless, so that the replay of a run plays back frame for
// frame whatever the display's rate.
namespace cbx {
class Engine;
}

namespace cbx::host {

class FramePacer {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // `nowSeconds` on any clock that only goes forward; the pacer only takes differences.
    explicit FramePacer(double nowSeconds) : last_(nowSeconds) {}

    // Runs the engine's frames owed at `nowSeconds` and returns how many ran. A long gap (a
    // background tab, a debugger, a stalled window) counts as a short one, not a jump.
    int step(Engine& engine, double nowSeconds);

    // The clock goes on from `nowSeconds` with the time since the last step not owed (a page
    // shown again after it was hidden).
    void restart(double nowSeconds) { last_ = nowSeconds; }

  private:
    double last_;
    double owed_ = 0.0; // game time the clock has run ahead of the game
};

} // namespace cbx::host
