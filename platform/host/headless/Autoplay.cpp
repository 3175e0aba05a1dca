/*
 * Ignores its arguments, reports that there is no bot and returns 1.
 */
#include "platform/host/headless/Autoplay.h"

#include <iostream>

namespace cbx::headless {

int runAutoplay(const HeadlessOptions& /*options*/, cbx::Engine& /*engine*/) {
    std::cerr << "autoplay: no bot in this build\n";
    return 1;
}

} // namespace cbx::headless
