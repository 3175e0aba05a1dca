// The warm-up, first in colorbox.js (then page.js, then the glue). The page starts that file
// again as a worker, which fetches the game's code and runs its start-up and first frames once,
// with stand-ins for the browser's parts (WebGL, storage, audio), while the page's thread is held
// by the making of its WebGL context. The browser compiles each function of the game's code on
// its first call, on the thread that calls it; the module compiled here is the page's own (the
// browser keeps one per code, found by its bytes), so what is compiled here the page's start-up
// finds compiled. Nothing here reaches the page: no storage, no drawing, no messages.
(function () {
  'use strict';
  if (self.document) return; // on the page itself, where page.js runs instead
  // The build (cmake/warmup_names.py) writes the module's short export names over these two, and
  // its short import names over the keys of the stand-ins below (Emscripten names them a, b, ...).
  var ENTRIES = ['__wasm_call_ctors', 'main'];

  // A phone's screen (390 x 844 points at 3 pixels a point) and the page's drawing buffer for it:
  // [buffer width, buffer height, screen width, screen height, density].
  var SIZE = [608, 1316, 1170, 2532, 3];

  function warmUp(bytes) {
    var size = SIZE;
    var memory = null;
    var frame = null;
    var nextId = 1;
    function words() { return new Int32Array(memory.buffer); }
    function write(pointer, value) { if (pointer) words()[pointer >> 2] = value; }
    function newIds(count, pointer) { for (var i = 0; i < count; ++i) write(pointer + 4 * i, nextId++); }
    function newId() { return nextId++; }
    function yes(object, name, pointer) { write(pointer, 1); }
    function noLog(object, capacity, length, log) {
      write(length, 0);
      if (log && capacity > 0) new Uint8Array(memory.buffer)[log] = 0;
    }
    var stubs = {
      emscripten_webgl_create_context: newId,
      glCreateShader: newId,
      glCreateProgram: newId,
      glGetUniformLocation: newId,
      glGenBuffers: newIds,
      glGenTextures: newIds,
      glGenVertexArrays: newIds,
      glGetShaderiv: yes,
      glGetProgramiv: yes,
      glGetShaderInfoLog: noLog,
      glGetProgramInfoLog: noLog,
      glGetAttachedShaders: function (program, capacity, count) { write(count, 0); },
      emscripten_get_canvas_element_size: function (target, width, height) {
        write(width, size[0]);
        write(height, size[1]);
      },
      colorbox_screen_size: function (width, height) {
        write(width, size[2]);
        write(height, size[3]);
      },
      emscripten_get_device_pixel_ratio: function () { return size[4]; },
      emscripten_get_now: function () { return performance.now(); },
      emscripten_random: Math.random,
      emscripten_request_animation_frame_loop: function (callback, data) { frame = [callback, data]; },
      emscripten_resize_heap: function (wanted) {
        try {
          memory.grow(Math.ceil((wanted - memory.buffer.byteLength) / 65536));
          return 1;
        } catch (e) {
          return 0;
        }
      },
      getentropy: function (buffer, length) {
        crypto.getRandomValues(new Uint8Array(memory.buffer, buffer, length));
        return 0;
      },
      __wasi_fd_write: function (fd, vectors, count, written) {
        var total = 0;
        for (var i = 0; i < count; ++i) total += words()[(vectors >> 2) + 2 * i + 1];
        write(written, total);
        return 0;
      },
      colorbox_storage_set: function () { return 1; },
      colorbox_exponential_text: function (value, isFloat, out) {
        var text = value.toExponential();
        if (isFloat)
          for (var digits = 0; digits < 9; ++digits) {
            text = value.toExponential(digits);
            if (Math.fround(+text) === value) break;
          }
        var bytes = new Uint8Array(memory.buffer);
        for (var i = 0; i < text.length; ++i) bytes[out + i] = text.charCodeAt(i);
        return text.length;
      },
      colorbox_read_number: function (text, length) {
        return +String.fromCharCode.apply(null, new Uint8Array(memory.buffer, text, length));
      },
      abort: function () { throw new Error('abort'); }
    };
    try {
      var module = new WebAssembly.Module(bytes);
      var imports = {};
      WebAssembly.Module.imports(module).forEach(function (entry) {
        var stub = stubs[entry.name];
        (imports[entry.module] = imports[entry.module] || {})[entry.name] = stub || function () { return 0; };
      });
      var exports = new WebAssembly.Instance(module, imports).exports;
      var table = null;
      WebAssembly.Module.exports(module).forEach(function (entry) {
        if (entry.kind === 'memory') memory = exports[entry.name];
        if (entry.kind === 'table') table = exports[entry.name];
      });
      exports[ENTRIES[0]]();
      exports[ENTRIES[1]](0, 0);
      // The first frames: drawing, the first frame's own steps, a frame with nothing to draw.
      for (var i = 0; frame && i < 3; ++i) table.get(frame[0])(performance.now(), frame[1]);
    } catch (e) {
      // A stand-in the game did not expect: what ran so far is compiled all the same.
    }
  }

  // The page's own version of the code (it starts this worker as colorbox.js?v=ID).
  fetch('colorbox.wasm' + self.location.search, { credentials: 'same-origin' })
    .then(function (response) { return response.arrayBuffer(); })
    .then(warmUp)
    .catch(function () {})
    .then(function () { close(); }); // one run only
}());
