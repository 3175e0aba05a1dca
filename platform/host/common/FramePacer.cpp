/*
 * Banks the real time between steps and spends it in fixed frames; one gap adds at most 0.1 s,
 * about six frames.
 */
#include "platform/host/common/FramePacer.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace cbx::host {

int FramePacer::step(Engine& engine, double nowSeconds) {
    owed_ += std::min(std::max(nowSeconds - last_, 0.0), 0.1);
    last_ = nowSeconds;
    int frames = 0;
    for (; owed_ >= kFrameSeconds; owed_ -= kFrameSeconds, ++frames)
        engine.frame(kFrameSeconds);
    return frames;
}

} // namespace cbx::host
