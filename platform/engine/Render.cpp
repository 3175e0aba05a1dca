#include "platform/engine/Render.h"

#include "platform/engine/Engine.h"

namespace cbx {

void AudioSource::play() {
    ++playCount_;
    // Headless runs have no audio out; the count is what tests read.
    if (auto& out = engine().audioOut; out && (loop ? engine().musicOn() : engine().soundOn()))
        out(*this);
}

void AudioSource::start() {
    if (playOnAwake)
        play();
}

} // namespace cbx
