// The browser host: the game in a WebGL2 canvas, driven by the page's pointer events, one
// frame per animation frame. The page (app/web/page.js) calls the exported functions below.
#include "platform/host/web/WebHost.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/engine/StoragePrefStore.h"
#include "platform/engine/UI.h"
#include "platform/host/common/FramePacer.h"
#include "platform/host/common/HostSetup.h"
#include "platform/host/web/EmbeddedFont.h"
#include "platform/host/web/LocalStorage.h"
#include "platform/host/web/WebAnalytics.h"
#include "platform/host/web/WebHaptics.h"
#include "platform/render/AudioPlayer.h"
#include "platform/render/Pictures.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneSignature.h"
#include "platform/services/purchases/LocalPurchases.h"

// clang-format off
EM_JS(void, colorbox_first_frame, (), {
    if (Module['firstFrameAt'] === undefined) {
        Module['firstFrameAt'] = performance.now();
        if (Module['onFirstFrame']) Module['onFirstFrame'](Module['firstFrameAt']);
        // The next animation frame starts once the browser has taken this one to the screen
        // (bench/web-first-frame.mjs measures to there, for the game and its floor alike).
        requestAnimationFrame(function() { Module['firstFramePresentedAt'] = performance.now(); });
    }
});

EM_JS(void, colorbox_console, (const char* line), { console.log(UTF8ToString(line)); });

// Start-up steps with the time each ended, for bench/web-first-frame.mjs.
EM_JS(void, colorbox_mark, (const char* step), {
    (Module['marks'] = Module['marks'] || []).push([UTF8ToString(step), performance.now()]);
});

// The game's screen in pixels as the page measured it (Module.screenSize, page.js); the canvas
// itself may hold fewer (its pixel budget).
EM_JS(void, colorbox_screen_size, (int* width, int* height), {
    var size = Module['screenSize'];
    if (!size) return;
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
});

// The page address's ?seed=N, or null when it has none.
EM_JS(char*, colorbox_page_seed, (), {
    var seed = new URLSearchParams(window.location.search).get('seed');
    if (seed === null) return 0;
    var size = lengthBytesUTF8(seed) + 1;
    var out = _malloc(size);
    stringToUTF8(seed, out, size);
    return out;
});
// clang-format on

// The first frame's pictures, drawn at build time (app/picture-bake) and compiled into the page.
extern const cbx::render::PreparedPicture colorboxPreparedPictures[];
extern const std::size_t colorboxPreparedPictureCount;

namespace cbx::web {

namespace {

// The most of the visit's input lines the page keeps for its replay.
constexpr std::size_t kVisitReplayBytes = std::size_t{2} << 20;

struct WebGame {
    std::unique_ptr<host::ReplayRecorder> replay;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<StoragePrefStore> prefs;
    render::Renderer renderer;
    render::AudioPlayer audio;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    int width = 1; // the game's screen, in its pixels
    int height = 1;
    int bufferWidth = 1; // the canvas's drawing buffer (page.js keeps it under a pixel budget)
    int bufferHeight = 1;
    host::FramePacer pacer{0.0};
    std::uint64_t lastSignature = 0;
    bool mustDraw = true;
    bool hidden = false;
    bool contextLost = false;
    bool audioOpened = false;
    // Loops asked for before the first touch opened the audio; they start with it.
    std::vector<Ref<AudioSource>> waitingLoops;
    bool pointerVisible = false; // until a mouse shows up
    int framesDrawn = 0;
    std::uint64_t seed = 0; // the game's seed: ?seed=N or a fresh one
};

WebGame* game = nullptr;

double nowSeconds() { return emscripten_get_now() / 1000.0; }

void playSound(const AudioSource& source) {
    WebGame& g = *game;
    if (g.audioOpened) {
        g.audio.play(source);
    } else if (source.loop) {
        g.waitingLoops.emplace_back(const_cast<AudioSource*>(&source));
    }
}

// Browsers let a page's audio run only after a touch, so the audio context is made on the
// first one (it also keeps it off the way to the first frame).
void openAudio() {
    WebGame& g = *game;
    if (g.audioOpened)
        return;
    g.audioOpened = true;
    g.audio.open(g.engine->log());
    for (const auto& loop : std::exchange(g.waitingLoops, {}))
        if (AudioSource* source = loop.get())
            g.audio.play(*source);
    g.audio.setPaused(g.hidden);
}

void tick() {
    WebGame& g = *game;
    g.pacer.step(*g.engine, nowSeconds());
    // The player's music setting; the page's own pause (a hidden tab) stays apart from it.
    g.audio.setMusicMuted(!g.engine->musicOn());
    if (g.contextLost || !g.renderer.ready())
        return;
    // Nothing new is drawn while nothing moves: the canvas keeps showing the last frame.
    const Vec2 size(static_cast<float>(g.width), static_cast<float>(g.height));
    const std::uint64_t signature = render::sceneSignature(*g.engine, size);
    if (!g.mustDraw && signature == g.lastSignature)
        return;
    emscripten_webgl_make_context_current(g.context);
    g.renderer.renderScaled(*g.engine, size, g.bufferWidth, g.bufferHeight);
    g.lastSignature = signature;
    g.mustDraw = false;
    if (++g.framesDrawn == 1) {
        colorbox_mark("first frame");
        colorbox_first_frame();
    }
}

// The canvas's context (page.js has asked for it already: a canvas keeps its first one) with the
// renderer's shader programs sent off at once: the browser's GPU process compiles them while
// the game is built, and initRenderer() then finds them done instead of waiting for each.
bool makeContext(WebGame& g) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.antialias = true;
    // WebGL2's core is all the renderer uses; turning every extension on costs start-up time.
    attributes.enableExtensionsByDefault = false;
    g.context = emscripten_webgl_create_context("#canvas", &attributes);
    if (g.context <= 0)
        return false;
    emscripten_webgl_make_context_current(g.context);
    g.renderer.startPrograms();
    colorbox_mark("context");
    return true;
}

bool initRenderer(WebGame& g) {
    std::string error;
    if (!g.renderer.init(error)) {
        colorbox_console(("colorbox: " + error).c_str());
        return false;
    }
    colorbox_mark("renderer");
    return true;
}

// The seed of ?seed=N (a whole number), else a fresh one.
std::uint64_t pageSeed() {
    if (char* text = colorbox_page_seed()) {
        const std::string given(text);
        std::free(text);
        std::uint64_t seed = 0;
        auto [end, ec] = std::from_chars(given.data(), given.data() + given.size(), seed);
        if (ec == std::errc() && end == given.data() + given.size() && !given.empty())
            return seed;
        colorbox_console(("colorbox: ?seed=" + given +
                          " is not a whole number from 0; playing with a fresh seed")
                             .c_str());
    }
    return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^
           static_cast<std::uint64_t>(emscripten_random() * 4294967296.0);
}

} // namespace

Engine* webEngine() { return game ? game->engine.get() : nullptr; }

char* copyForPage(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

int runWeb(const Callback<void(Engine&)>& registerGame) {
    colorbox_mark("main");
    render::usePreparedPictures(colorboxPreparedPictures, colorboxPreparedPictureCount);
    game = new WebGame();
    if (!makeContext(*game)) {
        colorbox_console("colorbox: this browser has no WebGL2; the game cannot be drawn");
        return 1;
    }
    auto warn = [](const std::string& message) {
        colorbox_console(("colorbox: warning: " + message).c_str());
    };
    // The stored values and the purchase ledger live in the page's local storage.
    auto storage = std::make_shared<LocalStorage>();
    game->prefs = std::make_shared<StoragePrefStore>(storage, "colorbox.prefs", warn);
    host::HostStart start;
    start.prefs = game->prefs;
    start.seed = game->seed = pageSeed();
    start.warn = warn;
    start.analytics = std::make_shared<WebAnalytics>();
    start.haptics = std::make_shared<WebHaptics>();
    start.purchases =
        std::make_shared<services::LocalPurchases>(storage, "colorbox.purchases", warn);
    // The page has sized the canvas already (page.js); its layout is not asked for here, as
    // that would wait for the WebGL context the browser is still making.
    const double ratio = emscripten_get_device_pixel_ratio();
    emscripten_get_canvas_element_size("#canvas", &game->bufferWidth, &game->bufferHeight);
    game->width = game->bufferWidth = std::max(1, game->bufferWidth);
    game->height = game->bufferHeight = std::max(1, game->bufferHeight);
    colorbox_screen_size(&game->width, &game->height);
    start.screenSize = Vec2(static_cast<float>(game->width), static_cast<float>(game->height));
    host::Game started = host::startGame(std::move(start), registerGame);
    game->replay = std::move(started.replay);
    // A long visit keeps its latest levels only (README: Replays).
    game->replay->keepAtMost(kVisitReplayBytes);
    game->engine = std::move(started.engine);
    Engine& engine = *game->engine;
    // The page keeps the canvas inside the safe area, so the whole canvas is safe.
    engine.setPixelsPerPoint(static_cast<float>(ratio));
    colorbox_mark("engine");

    // The scene and the font while the GPU process compiles the shader programs.
    engine.audioOut = playSound;
    engine.noteInput("start");
    engine.loadSceneNow("levelScene");
    colorbox_mark("scene");
    game->renderer.setPointerVisible(false);
    if (!game->renderer.setFont(embeddedFont()))
        colorbox_console("colorbox: the font compiled into this build cannot be read; texts are "
                         "not drawn (rebuild it from fonts/DejaVuSans-Bold.outlines)");
    colorbox_mark("font");
    if (!initRenderer(*game))
        return 1;
    game->pacer.restart(nowSeconds());
    // The first frame now, not on the next animation frame: the browser shows it with the
    // next frame it makes, and the wait for the callback (up to a frame) is saved.
    tick();
    // The browser's own frame callback (Emscripten's main loop would bring its Browser object,
    // 9 KB of script); a hidden page steps nothing.
    emscripten_request_animation_frame_loop(
        [](double, void*) -> EM_BOOL {
            if (!game->hidden)
                tick();
            return EM_TRUE;
        },
        nullptr);
    return 0;
}

// What the page calls (C names, so the page finds them as _colorbox_...).
extern "C" {

// A pointer event in canvas pixels: kind 0 down, 1 move, 2 up; `mouse` 0 for a finger or pen.
EMSCRIPTEN_KEEPALIVE void colorbox_pointer(int kind, float x, float y, int button, int mouse) {
    if (!game)
        return;
    // The software pointer follows a mouse; under a finger it would only hide the board.
    if (game->pointerVisible != (mouse != 0)) {
        game->pointerVisible = mouse != 0;
        game->renderer.setPointerVisible(game->pointerVisible);
        game->mustDraw = true;
    }
    const Vec2 p(x, y);
    if (kind == 0) {
        openAudio();
        game->engine->input().pointerDown(p, button);
    } else if (kind == 1) {
        game->engine->input().pointerMove(p);
    } else {
        game->engine->input().pointerUp(p, button);
    }
}

// The canvas now has width x height pixels, `ratio` of them to a CSS pixel (a point).
EMSCRIPTEN_KEEPALIVE void colorbox_resize(int width, int height, float ratio) {
    if (!game || width <= 0 || height <= 0)
        return;
    game->width = width;
    game->height = height;
    emscripten_get_canvas_element_size("#canvas", &game->bufferWidth, &game->bufferHeight);
    game->engine->setScreenSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
    game->engine->setPixelsPerPoint(ratio);
    game->mustDraw = true;
}

// The page was hidden (1) or shown again (0): pause the game and its sound, and save.
EMSCRIPTEN_KEEPALIVE void colorbox_set_hidden(int hidden) {
    if (!game || game->hidden == (hidden != 0))
        return;
    game->hidden = hidden != 0;
    game->engine->noteInput(game->hidden ? "hidden 1" : "hidden 0");
    game->audio.setPaused(game->hidden);
    if (game->hidden) {
        game->prefs->save();
    } else {
        game->pacer.restart(nowSeconds());
        game->mustDraw = true;
    }
}

EMSCRIPTEN_KEEPALIVE void colorbox_context_lost() {
    if (!game)
        return;
    game->contextLost = true;
    game->renderer.contextLost();
}

EMSCRIPTEN_KEEPALIVE void colorbox_context_restored() {
    if (!game)
        return;
    emscripten_webgl_make_context_current(game->context);
    std::string error;
    if (!game->renderer.init(error)) {
        colorbox_console(("colorbox: the restored WebGL context failed: " + error).c_str());
        return;
    }
    game->contextLost = false;
    game->mustDraw = true;
}

// This visit's replay so far (the text format of replays/latest.replay); the caller frees it.
EMSCRIPTEN_KEEPALIVE char* colorbox_replay() {
    return copyForPage(game && game->replay ? game->replay->text() : std::string());
}

// The game's seed as text (runScript starts its fresh games with it); the caller frees it.
EMSCRIPTEN_KEEPALIVE char* colorbox_seed() {
    return copyForPage(game ? std::to_string(game->seed) : std::string());
}

EMSCRIPTEN_KEEPALIVE int colorbox_frames_drawn() { return game ? game->framesDrawn : 0; }

// Draw calls the last drawn frame made (bench/web-frame-gap.mjs).
EMSCRIPTEN_KEEPALIVE int colorbox_draw_calls() { return game ? game->renderer.drawCalls() : 0; }

// Presses the UI control `name` as the script command `press` does (for tests); 0 when a tap
// cannot reach it now (none of that name in view, or a card in front of it).
EMSCRIPTEN_KEEPALIVE int colorbox_press(const char* name) {
    return game && game->engine->ui().tap(name) ? 1 : 0;
}

// The browser's answer to page.js asking it to keep the stored values (1 granted, 0 not).
EMSCRIPTEN_KEEPALIVE void colorbox_storage_persist(int granted) {
    if (game)
        if (services::Analytics* a = services::analytics(*game->engine))
            a->storagePersist(granted != 0);
}

} // extern "C"

} // namespace cbx::web
