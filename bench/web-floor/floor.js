// The floors of the browser benchmarks: the least the game's page must do. The same canvas size,
// drawing buffer and WebGL2 context (antialias, depth, no alpha).
// - First frame (index.html): one clear on the first animation frame; its time goes into
//   window.floorFirstFrameAt and the start of the next one (the frame has reached the screen)
//   into window.floorPresentedAt, as the game's page does (Module.firstFrameAt,
//   Module.firstFramePresentedAt).
// - Frame gaps (index.html?frames): a clear on every animation frame, each frame's time pushed
//   to window.floorFrames.
// - Drawing surfaces (index.html?surface=...), for bench/web-drawing-surface.mjs: `canvas` is the
//   page's own (antialiased, with depth), `plain` a context without either, `target` the plain
//   context with a 4-sample colour and depth framebuffer of its own, cleared and resolved onto
//   the canvas. window.floorAskedAt and window.floorContextAt hold when the context was asked
//   for and when it was there.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var ratio = window.devicePixelRatio || 1;
  var width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  var height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  // The same drawing buffer as the game's page makes (app/web/page.js: at most its pixel budget).
  var scale = Math.min(1, Math.sqrt(800000 / (width * height)));
  canvas.width = Math.max(1, Math.floor(width * scale));
  canvas.height = Math.max(1, Math.floor(height * scale));
  var query = new URLSearchParams(window.location.search);
  var surface = query.get('surface') || 'canvas';
  var own = surface !== 'canvas';
  window.floorAskedAt = performance.now();
  var gl = canvas.getContext('webgl2', { antialias: !own, depth: !own, alpha: false });
  window.floorContextAt = performance.now();
  var target = null;
  if (surface === 'target') {
    target = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, target);
    [[gl.RGBA8, gl.COLOR_ATTACHMENT0], [gl.DEPTH_COMPONENT24, gl.DEPTH_ATTACHMENT]].forEach(function (kind) {
      var buffer = gl.createRenderbuffer();
      gl.bindRenderbuffer(gl.RENDERBUFFER, buffer);
      gl.renderbufferStorageMultisample(gl.RENDERBUFFER, 4, kind[0], canvas.width, canvas.height);
      gl.framebufferRenderbuffer(gl.FRAMEBUFFER, kind[1], gl.RENDERBUFFER, buffer);
    });
  }
  function clear() {
    gl.clearColor(0.1, 0.12, 0.16, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    if (!target) return;
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, target);
    gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, null);
    gl.blitFramebuffer(0, 0, canvas.width, canvas.height, 0, 0, canvas.width, canvas.height, gl.COLOR_BUFFER_BIT, gl.NEAREST);
    gl.bindFramebuffer(gl.FRAMEBUFFER, target);
  }
  if (query.has('frames')) {
    window.floorFrames = [];
    var frame = function () {
      clear();
      window.floorFrames.push(performance.now());
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    return;
  }
  requestAnimationFrame(function () {
    clear();
    window.floorFirstFrameAt = performance.now();
    // The next animation frame starts once the browser has taken this one to the screen.
    requestAnimationFrame(function () { window.floorPresentedAt = performance.now(); });
  });
}());
