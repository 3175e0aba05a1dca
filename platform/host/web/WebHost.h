#pragma once
// The browser host: the game in the page's WebGL2 canvas, its services on the page's local
// storage, one frame per animation frame. The page (app/web/page.js) drives it through the
// functions WebHost.cpp exports (pointer events, resize, hidden, context lost and restored).
#include <string>

#include "platform/engine/Callback.h"

namespace cbx {
class Engine;
}

namespace cbx::web {

// Starts the game in the canvas: the services, the game registered through `registerGame`, its
// "levelScene" loaded and the first frame drawn, then the browser's frame loop (which runs on
// after this returns). Returns 1 when the browser has no WebGL2 or the renderer cannot start.
int runWeb(const Callback<void(Engine&)>& registerGame);

// The running game's engine; nullptr before runWeb has made it.
Engine* webEngine();

// A copy of `text` the page reads and frees (malloc'd, NUL-terminated).
char* copyForPage(const std::string& text);

} // namespace cbx::web
