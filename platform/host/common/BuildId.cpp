/*
 * Gives the build's id as text: COLORBOX_BUILD_ID where defined, else "unknown".
 */
#include "platform/host/common/Replay.h"

#if __has_include("ColorboxBuildId.h")
#include "ColorboxBuildId.h"
#endif
#ifndef COLORBOX_BUILD_ID
#define COLORBOX_BUILD_ID "unknown"
#endif

namespace cbx::host {

const char* buildId() { return COLORBOX_BUILD_ID; }

} // namespace cbx::host
