// The page's own script: sizes the canvas, passes pointer and page events to the game and
// offers window.colorbox to tests. The build puts it into colorbox.js after the warm-up
// (warmup.js) and before Emscripten's glue: one script for the page to fetch, and no inline
// code, which the page's Content-Security-Policy forbids.
(function () {
  'use strict';
  if (!self.document) return; // in the warm-up worker (warmup.js)
  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  var ready = false;
  // Start-up steps with the time each ended, for bench/web-first-frame.mjs (the game adds its own).
  var marks = [];
  function mark(step) { marks.push([step, performance.now()]); }
  mark('page script');
  // The build's version, from this script's own address (colorbox.js?v=ID, app/web/publish.mjs):
  // every file the page fetches is asked for under it, so none can come from another build.
  var version = (document.currentScript && document.currentScript.src.split('?')[1]) || '';
  function versioned(name) { return version ? name + '?' + version : name; }

  // ---------------------------------------------------------------------------------------------
  // The start. Its parts arrive on their own, in any order: the code (colorbox.wasm), the glue
  // (Emscripten's, after this script in colorbox.js), the WebGL context, and the charge of the
  // stored values (one tab at a time). Every arrival calls step(), which asks for what is due
  // and starts the game once all are here; a part that cannot come ends the start in fail(),
  // which says why on the page. The warm-up worker only speeds the start up: it is waited for
  // by nothing.
  var parts = {
    code: null, // the code's bytes, once downloaded
    compiled: null, // and its module, once the browser has compiled it on its own threads
    glue: null, // [imports, receive] from the glue
    context: false, // the WebGL2 context has been made
    inCharge: false // this tab holds the stored values
  };
  var contextDue = false; // 0.1 s have passed: the context is asked for without the code
  var startState = 'waiting'; // then 'started' or 'failed'

  function fail(why) {
    if (startState === 'failed') return;
    startState = 'failed';
    if (warmup) warmup.terminate();
    message.textContent = 'Colorbox cannot start: ' + why;
    message.hidden = false;
  }

  function step() {
    if (startState !== 'waiting') return;
    if (!parts.context && (parts.code || contextDue) && !askForContext()) return;
    if (!parts.context || !parts.code || !parts.glue || !parts.inCharge) return;
    startState = 'started';
    var module, instance;
    try {
      // Compiled on another thread meanwhile: the module itself when its answer has come in
      // already, else the browser finds it by its bytes.
      module = parts.compiled || new WebAssembly.Module(parts.code);
      mark('code compiled');
      instance = new WebAssembly.Instance(module, parts.glue[0]);
    } catch (error) {
      fail('its code could not be compiled (' + error + '). Reload the page; if that does not help, this browser cannot run it.');
      return;
    }
    parts.glue[1](instance, module);
  }

  // The WebGL context takes the browser longer than anything else before the first frame, and
  // it holds this thread: so it is asked for once the code has arrived (or after 0.1 s on a slow
  // network), while the code compiles on the browser's own threads and the warm-up calls it.
  // Not sooner: the warm-up worker's start needs this thread once, some milliseconds after it
  // is made, and asked for at once the context would hold it back until after the start-up.
  // Right after it, in the same task, the code is instantiated and the game's main() runs:
  // nothing of the page's (the parser's end, style, a paint) comes in between. The game's
  // start-up (platform/host/web/WebHost.cpp) then sends its shader programs to the context first
  // and builds the scene while they compile. False when the browser has none to give.
  function askForContext() {
    // The same attributes as the game's own request: a canvas keeps its first context, and the
    // game gets this one back.
    var context = canvas.getContext('webgl2', {
      alpha: false, depth: true, stencil: false, antialias: true, premultipliedAlpha: true,
      preserveDrawingBuffer: false, powerPreference: 'default', failIfMajorPerformanceCaveat: false
    });
    mark('context asked');
    if (!context) {
      fail('this browser cannot draw the game: it has no WebGL2, or it is switched off. Turn on hardware acceleration, or open the page in an up-to-date browser.');
      return false;
    }
    parts.context = true;
    return true;
  }

  // The stored values are the player's progress and purchases: a browser that refuses the page
  // its storage (site data blocked) would lose a purchase paid for, so the game does not start.
  // The browser also loads a page's local storage on its first use: read now, the game's first
  // read later finds it loaded.
  var storage = null;
  try {
    storage = window.localStorage;
    storage.getItem('colorbox.prefs');
  } catch (e) {
    storage = null;
    fail('this browser cannot keep your progress here: it refuses this page its storage (' + e.name + '). Allow this site to store data (not blocked cookies or site data), then reload.');
  }

  // One tab is in charge of the stored values (progress, coins, the purchase ledger): two games
  // on one local storage would write over each other. The game starts only in the tab that
  // holds the charge; another tab says so and starts by itself once that one is closed. The
  // charge is a Web Lock where the browser has them (a secure page), else a lease in local
  // storage (takeLease).
  var lockName = 'colorbox.storage';
  function holdForever() { return new Promise(function () {}); }
  function waitingForAnotherTab() {
    message.textContent = 'Colorbox is open in another tab. It goes on here once that tab is closed.';
    message.hidden = false;
  }
  function takeCharge(granted) {
    if (!storage) return; // nothing to be in charge of: the start has failed
    var given = false;
    function give() {
      if (given) return;
      given = true;
      if (startState === 'waiting') message.textContent = 'Loading…';
      granted();
    }
    if (!navigator.locks) {
      takeLease(give);
      return;
    }
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock) {
        give();
        return holdForever();
      }
      waitingForAnotherTab();
      return navigator.locks.request(lockName, function () {
        give();
        return holdForever();
      });
    }).catch(function () {
      if (!given) takeLease(give); // the browser would not lock here after all
    });
  }

  // The lease: {id, until} under one key, renewed every second by the tab that holds it, taken
  // by another tab once it has lapsed (its tab was closed or stopped) or been given back (the
  // tab's pagehide). Two tabs may claim it at the same moment: each reads it back a moment after
  // its claim, and only the one it names goes on. A tab that finds its lease held by another
  // (it slept hidden past its lapse, or lost such a tie) has stale values: it reloads, and waits.
  var leaseKey = 'colorbox.tab';
  var leaseMs = 3000;
  var tabId = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  var lease = { held: false, until: 0, lost: false };
  function readLease() {
    try {
      var value = JSON.parse(storage.getItem(leaseKey));
      if (value && typeof value.id === 'string' && typeof value.until === 'number') return value;
    } catch (e) {}
    return null;
  }
  function writeLease() {
    lease.until = Date.now() + leaseMs;
    try { storage.setItem(leaseKey, JSON.stringify({ id: tabId, until: lease.until })); } catch (e) {}
  }
  // Another tab's lease that still runs, else null.
  function otherLease() {
    var value = readLease();
    return value && value.id !== tabId && value.until >= Date.now() ? value : null;
  }
  function loseLease() {
    if (lease.lost) return;
    lease.lost = true;
    lease.held = false;
    waitingForAnotherTab();
    location.reload();
  }
  // Whether this tab still holds the lease (true without one): checked before the game goes on
  // after the tab slept.
  function stillInCharge() {
    if (!lease.held) return !lease.lost;
    var other = otherLease();
    if (other && (lease.until < Date.now() || other.id < tabId)) {
      loseLease();
      return false;
    }
    return true;
  }
  function takeLease(granted) {
    var claiming = false;
    function tryTake() {
      if (lease.held || lease.lost || claiming) return;
      if (otherLease()) {
        waitingForAnotherTab();
        return;
      }
      claiming = true;
      writeLease();
      setTimeout(function () {
        claiming = false;
        var value = readLease();
        if (!value || value.id !== tabId) {
          tryTake();
          return;
        }
        lease.held = true;
        setInterval(function () { if (stillInCharge()) writeLease(); }, 1000);
        // Given back as the page goes (after the game's own pagehide, registered before this),
        // so that a waiting tab goes on at once; a page the browser kept and shows again reloads.
        window.addEventListener('pagehide', function () {
          if (!lease.held) return;
          lease.held = false;
          lease.lost = true;
          var value = readLease();
          if (value && value.id === tabId) try { storage.removeItem(leaseKey); } catch (e) {}
        });
        window.addEventListener('pageshow', function (event) { if (event.persisted && lease.lost) location.reload(); });
        granted();
      }, 100);
    }
    window.addEventListener('storage', function (event) {
      if (event.key !== leaseKey && event.key !== null) return;
      if (lease.held) {
        // Another tab's claim while this one holds (the tie goes to the smaller id), or the
        // lease cleared away: written again at once, before a waiting tab's claim is confirmed.
        var value = readLease();
        if (stillInCharge() && (!value || value.id !== tabId)) writeLease();
      } else {
        tryTake();
      }
    });
    setInterval(tryTake, 1000);
    tryTake();
  }

  // The lock and the game's code are asked for before anything else here: both answers come
  // from other threads (the code was asked for by the page's <link rel=preload> already).
  takeCharge(function () {
    parts.inCharge = true;
    step();
  });
  // The warm-up (warmup.js, in colorbox.js): a worker that fetches the game's code and runs its
  // start-up once while this thread waits for the WebGL context, so that the browser has
  // compiled the functions the game calls by the time the game here calls them (about 20 ms of
  // compiling on this thread otherwise). A worker's start needs this thread for a moment, and so
  // would a message to it: so it is made first and fetches for itself.
  var warmup = null;
  if (startState === 'waiting') try { warmup = new Worker(versioned('colorbox.js')); } catch (e) {}
  fetch(versioned('colorbox.wasm'), { credentials: 'same-origin' }).then(function (response) {
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    return response.arrayBuffer();
  }).then(function (downloaded) {
    mark('code downloaded');
    WebAssembly.compile(downloaded).then(function (module) {
      parts.compiled = module;
    }, function (error) {
      if (startState === 'waiting') fail('its code could not be compiled (' + error + '). Reload the page; if that does not help, this browser cannot run it.');
    });
    parts.code = downloaded;
    step();
  }, function (error) {
    fail('its code could not be downloaded (' + error + '). Check the connection and reload.');
  });
  setTimeout(function () {
    contextDue = true;
    step();
  }, 100);
  // "Loading…" only when the game is slow to come (a slow network): on a quick start it would
  // only flash up, and drawing it takes the browser time the game's first frame waits for.
  setTimeout(function () { if (!ready && startState !== 'failed') message.hidden = false; }, 1000);

  window.Module = {
    canvas: canvas,
    marks: marks,
    instantiateWasm: function (imports, receive) {
      parts.glue = [imports, receive];
      step();
      return {};
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onRuntimeInitialized: function () {
      ready = true;
      message.hidden = true;
      // After main() has made the game, which runs right after this callback. Until then
      // nothing here asks for the page's layout: that would wait for the context.
      setTimeout(function () {
        // main() draws the first frame before it returns; when it has not, it could not make
        // the picture (it said why on the console).
        if (Module.firstFrameAt === undefined) {
          fail('its picture could not be made (WebGL2 failed; the browser console says why). Reload the page, or open it in another browser.');
          return;
        }
        sizeCanvas();
        updateHidden();
      }, 0);
    },
    // The warm-up is of no more use once the game has drawn. The offline copy is made a moment
    // later, so that the service worker's start and downloads never hold the first frames back.
    onFirstFrame: function () {
      if (warmup) warmup.terminate();
      setTimeout(keepOfflineCopy, 1000);
    },
    // The store is worth keeping from the first win or purchase on (the game's analytics and
    // its purchase ledger say when; platform/host/web).
    onAnalyticsEvent: function (line) { if (/"event":"level_complete"/.test(line)) askToKeepStore(); },
    onStored: function (key) { if (key === 'colorbox.purchases') askToKeepStore(); },
    onAbort: function (what) { message.textContent = 'Colorbox stopped: ' + what; message.hidden = false; }
  };
  // The game's screen in its pixels (the canvas at the screen's real density; the game lays out,
  // and maps the pointer, in these).
  var screenSize = [1, 1];
  // The drawing buffer holds at most this many pixels, in the screen's shape: at three pixels
  // to a point a phone would shade nine times the pixels of one, which a weak GPU cannot do 60
  // times a second. The browser scales the picture up to the screen; text stays sharp enough.
  // (bench/web-floor makes the same buffer.)
  var kPixelBudget = 800000;

  function sizeCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    screenSize = [width, height];
    if (window.Module) Module.screenSize = screenSize;
    var scale = Math.min(1, Math.sqrt(kPixelBudget / (width * height)));
    var bufferWidth = Math.max(1, Math.floor(width * scale));
    var bufferHeight = Math.max(1, Math.floor(height * scale));
    if (canvas.width !== bufferWidth || canvas.height !== bufferHeight) {
      canvas.width = bufferWidth;
      canvas.height = bufferHeight;
    }
    if (ready) Module._colorbox_resize(width, height, width / Math.max(canvas.clientWidth, 1));
  }

  function takeString(pointer) {
    var text = Module.UTF8ToString(pointer);
    Module._free(pointer);
    return text;
  }

  function point(event) {
    var rect = canvas.getBoundingClientRect();
    var ratio = screenSize[0] / Math.max(rect.width, 1);
    return [(event.clientX - rect.left) * ratio, (event.clientY - rect.top) * ratio];
  }

  function send(kind, event) {
    if (!ready || !event.isPrimary || lease.lost) return;
    var p = point(event);
    Module._colorbox_pointer(kind, p[0], p[1], event.button === 2 ? 1 : 0, event.pointerType === 'mouse' ? 1 : 0);
  }

  canvas.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    try { canvas.setPointerCapture(event.pointerId); } catch (e) {}
    send(0, event);
  });
  canvas.addEventListener('pointermove', function (event) { event.preventDefault(); send(1, event); });
  canvas.addEventListener('pointerup', function (event) { event.preventDefault(); send(2, event); });
  canvas.addEventListener('pointercancel', function (event) { send(2, event); });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  // Chrome sends some touchmoves uncancelable (the page was busy when the finger moved); asking
  // to cancel one of those only puts an error on the console, and touch-action: none keeps the
  // page still anyway.
  document.addEventListener('touchmove', function (event) { if (event.cancelable) event.preventDefault(); }, { passive: false });

  canvas.addEventListener('webglcontextlost', function (event) {
    // Asking for the context back: the browser restores it when it can.
    event.preventDefault();
    if (ready) Module._colorbox_context_lost();
    message.textContent = 'Restoring the picture…';
    message.hidden = false;
  });
  canvas.addEventListener('webglcontextrestored', function () {
    if (ready) Module._colorbox_context_restored();
    message.hidden = true;
  });

  // The game stands still (and is silent) while the tab is hidden and while a phone lies on its
  // side: the page then shows the "turn your phone" screen (page.css) instead of the game.
  // visibilityState is the standard answer; document.hidden is only its older alias.
  var turned = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 600px)');
  // A tab that lost the charge while hidden is not shown again (it reloads): nor does it save.
  function updateHidden() {
    if (!ready || lease.lost) return;
    var hidden = document.visibilityState === 'hidden' || turned.matches;
    if (hidden || stillInCharge()) Module._colorbox_set_hidden(hidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', updateHidden);
  if (turned.addEventListener) turned.addEventListener('change', updateHidden);
  window.addEventListener('pagehide', function () {
    if (ready && !lease.lost && !(lease.held && otherLease())) Module._colorbox_set_hidden(1);
  });
  window.addEventListener('resize', sizeCanvas);
  // The window moved to a screen of another density (no resize event), or the canvas changed
  // size without the window (the safe area changed): the game hears of it like of a resize.
  (function watchDensity() {
    if (!window.matchMedia) return;
    var density = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var changed = function () { sizeCanvas(); watchDensity(); };
    if (density.addEventListener) density.addEventListener('change', changed, { once: true });
  })();
  if (window.ResizeObserver) new ResizeObserver(sizeCanvas).observe(canvas);

  // The script runner is a module of its own (colorbox-tools.js/.wasm), fetched on the first
  // runScript only: players never download it. Compiled once; every script gets a fresh
  // instance, so it plays a fresh game as a new `colorbox` process would, and the game on the
  // canvas is not touched.
  var tools = null;
  function loadTools() {
    if (tools) return tools;
    var glue = new Promise(function (ok, fail) {
      var script = document.createElement('script');
      script.src = versioned('colorbox-tools.js');
      script.onload = ok;
      script.onerror = function () { fail(new Error('colorbox: colorbox-tools.js could not be loaded')); };
      document.head.appendChild(script);
    });
    var wasm = fetch(versioned('colorbox-tools.wasm')).then(function (response) {
      if (!response.ok) throw new Error('colorbox: colorbox-tools.wasm could not be loaded (' + response.status + ')');
      return response.arrayBuffer();
    }).then(function (bytes) { return WebAssembly.compile(bytes); });
    tools = Promise.all([glue, wasm]).then(function (loaded) { return loaded[1]; });
    tools.catch(function () { tools = null; }); // a failed load is tried again on the next call
    return tools;
  }

  function runScript(text) {
    if (!ready) return Promise.reject(new Error('colorbox: the game has not started yet; run scripts after its first frame'));
    var seed = takeString(Module._colorbox_seed());
    return loadTools().then(function (compiled) {
      return window.colorboxTools({
        print: function (line) { console.log(line); },
        printErr: function (line) { console.warn(line); },
        instantiateWasm: function (imports, receive) {
          WebAssembly.instantiate(compiled, imports).then(function (instance) { receive(instance, compiled); });
          return {};
        }
      });
    }).then(function (instance) {
      function pass(value) {
        var size = instance.lengthBytesUTF8(value) + 1;
        var pointer = instance._malloc(size);
        instance.stringToUTF8(value, pointer, size);
        return pointer;
      }
      var scriptText = String(text);
      var script = pass(scriptText);
      var seedText = pass(seed);
      // The screen `colorbox --headless` lays out for unless told otherwise: 390 x 844 points.
      // The script's length goes along: a NUL in it is a mistake on its line, not its end.
      var out = instance._colorbox_tools_run(script, instance.lengthBytesUTF8(scriptText), seedText, 390, 844);
      instance._free(script);
      instance._free(seedText);
      var printed = instance.UTF8ToString(out);
      instance._free(out);
      var mistake = instance.UTF8ToString(instance._colorbox_tools_error());
      if (mistake) {
        var error = new Error(mistake);
        error.printed = printed;
        throw error;
      }
      return printed;
    });
  }

  // For tests and the curious: the same JSON as the headless `dump`.
  window.colorbox = {
    // Runs a headless script (the commands of `colorbox --help`) on a fresh game with this
    // page's seed and an empty store in memory. Resolves to what `colorbox --headless --seed
    // N --script -` prints on standard output, line by line; a mistake rejects with an Error
    // "script:LINE: ..." whose `printed` holds the lines before it.
    runScript: runScript,
    state: function () { return ready ? JSON.parse(takeString(Module._colorbox_state())) : null; },
    dragPath: function (dock, cell) { return ready ? JSON.parse(takeString(Module._colorbox_drag_path(dock, cell))) : null; },
    framesDrawn: function () { return ready ? Module._colorbox_frames_drawn() : 0; },
    drawCalls: function () { return ready ? Module._colorbox_draw_calls() : 0; },
    firstFrameAt: function () { return Module.firstFrameAt; },
    // This visit's replay (the text `colorbox --headless --replay FILE` plays back), and the
    // same offered as a file to save.
    replay: function () { return ready ? takeString(Module._colorbox_replay()) : null; },
    downloadReplay: function () {
      if (!ready) return;
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([takeString(Module._colorbox_replay())], { type: 'text/plain' }));
      link.download = 'colorbox.replay';
      document.body.appendChild(link);
      link.click();
      link.remove();
    },
    // Presses a UI control by its name, as the script command `press` does; false when none.
    press: function (name) {
      if (!ready) return false;
      var size = name.length * 3 + 1;
      var text = Module._malloc(size);
      Module.stringToUTF8(name, text, size);
      var pressed = Module._colorbox_press(text) !== 0;
      Module._free(text);
      return pressed;
    },
    // The analytics events kept in local storage, oldest first (the latest 500).
    analytics: function () {
      var stored = null;
      try { stored = window.localStorage.getItem('colorbox.analytics'); } catch (e) {}
      return stored ? stored.split('\n').map(function (line) { return JSON.parse(line); }) : [];
    }
  };

  // The service worker (sw.js) keeps this build's files, so that the next start plays with no
  // network. Browsers offer it on https and on this machine's own addresses only.
  function keepOfflineCopy() {
    if (!navigator.serviceWorker || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('colorbox: no offline copy of the game (' + error + ')');
    });
  }

  // Asks the browser once to keep the stored values (progress, coins, purchases) when it clears
  // storage to free space, and records its answer in the analytics ("storage_persist").
  var keepAsked = false;
  function askToKeepStore() {
    if (keepAsked || !navigator.storage || !navigator.storage.persist) return;
    keepAsked = true;
    var asked = 'colorbox.persistAsked';
    try {
      if (window.localStorage.getItem(asked)) return;
      window.localStorage.setItem(asked, '1');
    } catch (e) {
      return;
    }
    navigator.storage.persisted().then(function (already) {
      return already || navigator.storage.persist();
    }).then(function (granted) {
      if (ready) Module._colorbox_storage_persist(granted ? 1 : 0);
    }, function () {});
  }

  sizeCanvas();
}());
