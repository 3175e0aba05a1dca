#include "platform/host/desktop/Desktop.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/host/desktop/Window.h"
#include "platform/host/common/HostSetup.h"
#include "platform/render/AudioPlayer.h"
#include "platform/services/haptics/Haptics.h"
#include "scene/Scenes.h"

namespace cbx::desktop {

bool wantsWindow(const headless::HeadlessOptions& options) {
    return !options.headless && !options.autoplay && options.script == "-" && displayAvailable() &&
           isatty(STDIN_FILENO);
}

int runDesktop(const headless::HeadlessOptions& options) {
    const std::optional<std::filesystem::path> prepared = headless::prepareDataDir(options);
    if (!prepared)
        return 2;
    const std::filesystem::path& dataDir = *prepared;
    const std::uint64_t seed = headless::resolveSeed(options);

    Window window;
    std::string error;
    if (!window.open(540, 960, "Colorbox", error)) {
        std::cerr << "colorbox: " << error << '\n';
        return 2;
    }
    if (!error.empty())
        std::cerr << "colorbox: warning: " << error << '\n';

    EngineConfig config = headless::engineConfig(dataDir, seed);
    config.screenSize = window.framebufferSize();
    Engine engine(std::move(config));
    if (std::getenv("COLORBOX_VERBOSE"))
        engine.log().echo = [](const std::string& line) { std::cerr << line << '\n'; };
    render::AudioPlayer audio;
    if (!audio.open(engine.log()))
        std::cerr << "colorbox: no sound device; playing silent\n";
    engine.audioOut = [&audio](const AudioSource& source) { audio.play(source); };
    if (!engine.services().haptics)
        engine.services().haptics = std::make_shared<services::LocalHaptics>(engine.log().echo);
    registerScenes(engine);
    window.attach(engine);
    engine.loadSceneNow("levelScene");

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!window.shouldClose()) {
        const auto frameStart = Clock::now();
        window.pollEvents();
        const double dt = std::min(std::chrono::duration<double>(frameStart - last).count(), 0.1);
        last = frameStart;
        engine.frame(dt);
        const bool drawn = window.draw(engine, true);
        // Swapping waits for the display; a skipped frame waits here instead.
        const int fps = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : 60;
        const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(1.0 / fps));
        if (!drawn || Clock::now() < next)
            std::this_thread::sleep_until(next);
    }
    return 0;
}

} // namespace cbx::desktop
