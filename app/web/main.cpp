// The page's game: the browser host (platform/host/web) with the game's scenes, and the two
// questions the page's tests ask of the scene itself.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "platform/host/web/WebHost.h"
#include "scene/PointerPlay.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"

extern "C" {

// The state line of the headless dump, as JSON; the caller frees it.
EMSCRIPTEN_KEEPALIVE char* colorbox_state() {
    cbx::Engine* engine = cbx::web::webEngine();
    return cbx::web::copyForPage(engine ? cbx::scene::dumpState(*engine).dump() : "null");
}

// Where a player presses and releases to drag dock container `dock` onto cell `cell`, in CSS
// pixels: {"start":[x,y],"end":[x,y]} (null when there is no such container or cell).
EMSCRIPTEN_KEEPALIVE char* colorbox_drag_path(int dock, int cell) {
    cbx::Engine* engine = cbx::web::webEngine();
    const auto line = engine ? cbx::scene::dragLineOnto(*engine, dock, cell) : std::nullopt;
    if (!line)
        return cbx::web::copyForPage("null");
    const double ratio = emscripten_get_device_pixel_ratio();
    const cbx::Json out = cbx::Json::object(
        {{"start", cbx::Json::array({line->start.x / ratio, line->start.y / ratio})},
         {"end", cbx::Json::array({line->end.x / ratio, line->end.y / ratio})}});
    return cbx::web::copyForPage(out.dump());
}

} // extern "C"

int main() { return cbx::web::runWeb(cbx::scene::registerScenes); }
