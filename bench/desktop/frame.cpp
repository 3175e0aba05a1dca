// Desktop frame time while the first level's burst runs: the game in a 540 x 960 window (the
// desktop host's own size), played by a script (the groups glide in, two drags, the burst and
// its icons flying to the score), each frame drawn and presented, then glFinish. Prints the
// median and the 90th percentile in ms and the draw calls a frame. The floor is floor.cpp;
// bench/desktop-frame runs both interleaved under xvfb-run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/host/desktop/Window.h"
#include "platform/render/Gl.h"
#include "platform/render/ImageFile.h"
#include "scene/PointerPlay.h"
#include "scene/Scenes.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of every thread of the process (llvmpipe draws on several).
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Timings {
    std::vector<double> ms, cpu;
    std::vector<int> calls;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

} // namespace

int main() {
    cbx::desktop::Window window;
    std::string error;
    if (!window.open(540, 960, "Colorbox frame bench", error)) {
        std::fprintf(stderr, "bench_desktop_frame: %s (run under xvfb-run -a)\n", error.c_str());
        return 2;
    }
    cbx::EngineConfig config;
    config.prefs = std::make_shared<cbx::MemoryPrefStore>();
    config.seed = 3;
    const cbx::UiRectArea viewport = window.gameViewport();
    config.screenSize = viewport.max - viewport.min;
    config.pixelsPerPoint = window.pixelsPerPoint();
    cbx::Engine engine(std::move(config));
    cbx::scene::registerScenes(engine);

    Timings timings;
    auto drawTimed = [&] {
        const auto start = Clock::now();
        const double cpuStart = cpuMs();
        window.draw(engine, false);
        glFinish();
        timings.ms.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        timings.cpu.push_back(cpuMs() - cpuStart);
        timings.calls.push_back(window.renderer().drawCalls());
    };
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    runner.addCommand("timed",
                      {true,
                       [&](cbx::tools::ScriptContext& ctx, const std::vector<std::string>& args) {
                           const int frames = static_cast<int>(std::stod(args.at(0)) * 60);
                           for (int i = 0; i < frames; ++i) {
                               ctx.runFrames(1);
                               drawTimed();
                           }
                       },
                       "SECONDS  run and draw every frame, timed"});
    runner.addCommand("timed-drag",
                      {true,
                       [&](cbx::tools::ScriptContext& ctx, const std::vector<std::string>& args) {
                           std::string why;
                           if (!cbx::scene::dragDock(
                                   engine, std::stoi(args.at(0)), std::stoi(args.at(1)),
                                   [&] {
                                       ctx.runFrames(1);
                                       drawTimed();
                                   },
                                   &why))
                               ctx.fail(why);
                       },
                       "D C  drag dock D to cell C, each frame drawn and timed"});
    // The first level's tutorial: two drops make the first burst of nine.
    std::istringstream script(
        "start\ntimed 2\ntimed-drag 0 9\ntimed 1.6\ntimed-drag 1 10\ntimed 3\n");
    std::ostringstream out, err;
    if (runner.run(script, engine, out, err) != 0) {
        std::fprintf(stderr, "bench_desktop_frame: %s\n", err.str().c_str());
        return 1;
    }
    if (const char* shot = std::getenv("COLORBOX_BENCH_SHOT"))
        cbx::render::writePng(shot, window.screenshot());
    std::vector<double> calls(timings.calls.begin(), timings.calls.end());
    std::printf("game frames %zu median %.3f ms p90 %.3f ms draw calls median %.0f max %.0f "
                "cpu median %.3f ms\n",
                timings.ms.size(), percentile(timings.ms, 0.5), percentile(timings.ms, 0.9),
                percentile(calls, 0.5), percentile(calls, 1.0), percentile(timings.cpu, 0.5));
    return 0;
}
