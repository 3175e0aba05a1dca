// Audio sources: play counts and the host's output hook.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"

using namespace cbx;

// Checks that one frame starts the source left to play on awake, and that automatic and explicit
// plays both reach the engine's output callback.
TEST(Audio, SourcePlaysOnAwakeThroughTheHostOutput) {
    Engine engine;
    int heard = 0;
    engine.audioOut = [&heard](const AudioSource&) { ++heard; };
    Object& o = engine.createObject("sound");
    AudioSource& loud = o.add<AudioSource>();
    AudioSource& quiet = o.add<AudioSource>();
    // Must be cleared before the first frame, which starts such sources.
    quiet.playOnAwake = false;
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(loud.playCount(), 1);
    EXPECT_EQ(quiet.playCount(), 0);
    quiet.play();
    EXPECT_EQ(quiet.playCount(), 1);
    EXPECT_EQ(heard, 2);
}
