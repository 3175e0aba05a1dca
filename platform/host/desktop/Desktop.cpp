/*
 * Plays the game in a desktop window, from preparing the data folder and seed to writing the
 * replay after the last frame. The window is opened before the game starts because the game's
 * first screen size comes from the window's viewport. Each pass of the loop then polls input,
 * steps the engine, draws and waits out the rest of the frame. A stop signal only raises a flag
 * that the loop reads, so the preferences and the replay are finished in ordinary code.
 */
#include "platform/host/desktop/Desktop.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <random>
#include <system_error>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/host/common/FramePacer.h"
#include "platform/host/common/HostSetup.h"
#include "platform/host/desktop/Window.h"
#include "platform/render/AudioPlayer.h"

namespace cbx::desktop {

namespace {

// Ctrl-C, a logout or a closed terminal ends the game as closing its window does, so the run's
// replay is still written; a second signal ends it at once (the handler resets itself).
volatile std::sig_atomic_t stopAsked = 0;

// Only sets the flag, since very little may be called from inside a signal handler.
void askToStop(int) { stopAsked = 1; }

void endOnStopSignals() {
    struct sigaction action {};
    action.sa_handler = askToStop;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace

bool wantsWindow(const host::HostOptions& options) {
    return !options.headless && !options.autoplay && !options.scriptGiven &&
           options.replay.empty() && displayAvailable();
}

int runDesktop(const host::HostOptions& options, const Callback<void(Engine&)>& registerGame) {
    const std::optional<std::filesystem::path> prepared = host::prepareDataDir(options);
    if (!prepared)
        return 2;
    const std::uint64_t seed = host::resolveSeed(options);

    Window window;
    std::string error;
    if (!window.open(540, 960, "Colorbox", error)) {
        std::cerr << "colorbox: " << error << '\n';
        return 2;
    }
    // open() can succeed and still leave a message, as when the font cannot be read; the game goes
    // on.
    if (!error.empty())
        std::cerr << "colorbox: warning: " << error << '\n';

    const bool verbose = std::getenv("COLORBOX_VERBOSE") != nullptr;
    auto echo = [](const std::string& line) { std::cerr << line << '\n'; };
    host::HostStart start;
    start.dataDir = *prepared;
    start.seed = seed;
    const UiRectArea viewport = window.gameViewport();
    start.screenSize = viewport.max - viewport.min;
    if (verbose)
        start.hapticsLog = echo;
    host::Game game = host::startGame(std::move(start), registerGame);
    Engine& engine = *game.engine;
    error = game.replay->saveTo(*prepared);
    if (!error.empty())
        std::cerr << "colorbox: warning: this run's replay is not saved: " << error << '\n';
    // Set before "start" is noted below, because the recorder copies the pixel density into the
    // replay's head at that line.
    engine.setPixelsPerPoint(window.pixelsPerPoint());
    if (verbose)
        engine.log().echo = echo;
    render::AudioPlayer audio;
    if (!audio.open(engine.log()))
        std::cerr << "colorbox: no sound device; playing silent\n";
    engine.audioOut = [&audio](const AudioSource& source) { audio.play(source); };
    window.attach(engine);
    // Noted before the scene loads, so that the replay's head is taken from the state the level
    // scene starts with.
    engine.noteInput("start");
    engine.loadSceneNow("levelScene");

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto secondsAt = [started](Clock::time_point t) {
        return std::chrono::duration<double>(t - started).count();
    };
    host::FramePacer pacer(0.0);
    endOnStopSignals();
    while (!window.shouldClose() && !stopAsked) {
        const auto frameStart = Clock::now();
        window.pollEvents();
        pacer.step(engine, secondsAt(frameStart));
        audio.setMusicMuted(!engine.musicOn());
        const bool drawn = window.draw(engine, true);
        // Swapping waits for the display; a skipped frame waits here instead.
        const int fps = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : 60;
        // At 60 frames a second `next` is about 16.7 ms after the frame began: a swap that returns
        // at 10 ms leaves 6.7 ms to sleep. At a target of 30 on a faster display, this wait is
        // what holds the rate down.
        const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(1.0 / fps));
        if (!drawn || Clock::now() < next)
            std::this_thread::sleep_until(next);
    }
    engine.prefs().flush();
    error = game.replay->end();
    if (!error.empty())
        std::cerr << "colorbox: warning: the replay was not saved: " << error << '\n';
    return 0;
}

} // namespace cbx::desktop
