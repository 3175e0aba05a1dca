// The game's start-up once more, in a worker, against a canvas that draws nothing, while the
// page waits for its WebGL context. The browser compiles each of the game's functions on its
// first call, on the calling thread, and shares the compiled code between the page and its
// workers: so the page's own start-up then finds some 700 functions compiled instead of
// compiling them on the way to its first frame. Nothing here reaches the page: no storage
// (a worker has none), no console, no GPU. The worker ends after the first frame it "draws".
// page.js starts it as warm.js?ratio=R&width=W&height=H (the window in CSS pixels).
(function () {
  'use strict';
  var done = function () { close(); };
  // Whatever goes wrong only ends the warm-up early; the page never hears of it.
  self.onerror = function () { done(); return true; };
  setTimeout(done, 10000);
  console.log = console.warn = console.error = function () {};

  var query = new URLSearchParams(location.search);
  var ratio = Number(query.get('ratio')) || 1;
  var width = Math.max(1, Math.round(Number(query.get('width')) * ratio));
  var height = Math.max(1, Math.round(Number(query.get('height')) * ratio));
  // The drawing buffer under the page's pixel budget (page.js), so the layout is the page's.
  var scale = Math.min(1, Math.sqrt(800000 / (width * height)));

  function nothing() { return 0; }
  var canvas = {
    width: Math.max(1, Math.floor(width * scale)),
    height: Math.max(1, Math.floor(height * scale)),
    addEventListener: nothing,
    getContext: function () { return gl; }
  };
  // A WebGL2 context that takes everything and draws nothing: programs link (and have no
  // uniforms to list), objects are made. The glue keeps fields of its own on it (the program in
  // use), so those read back as stored.
  var gl = new Proxy({ canvas: canvas }, {
    get: function (target, name) {
      if (name in target) return target[name];
      if (name === 'getProgramParameter') return function (program, what) { return what === 0x8B82; };
      if (/^create|^getUniformLocation$/.test(name)) return function () { return {}; };
      return nothing;
    }
  });

  self.window = self;
  self.devicePixelRatio = ratio;
  self.document = { querySelector: function () { return canvas; }, addEventListener: nothing };
  var compiled = fetch('colorbox.wasm').then(function (response) {
    return response.arrayBuffer();
  }).then(function (bytes) {
    return WebAssembly.compile(bytes);
  });
  compiled.catch(done);
  self.Module = {
    canvas: canvas,
    screenSize: [width, height],
    instantiateWasm: function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(done);
      return {};
    },
    print: nothing,
    printErr: nothing,
    onAbort: done,
    // Said to whoever listens (the page does not; its tests do).
    onFirstFrame: function () { postMessage('first frame'); done(); }
  };
  importScripts('colorbox.js');
}());
