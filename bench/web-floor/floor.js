// The floors of the browser benchmarks: the least the game's page must do. The same canvas size,
// drawing buffer and WebGL2 context (antialias, depth, no alpha).
// - First frame (index.html): one clear on the first animation frame; its time goes into
//   window.floorFirstFrameAt and the start of the next one (the frame has reached the screen)
//   into window.floorPresentedAt, as the game's page does (Module.firstFrameAt,
//   Module.firstFramePresentedAt).
// - Frame gaps (index.html?frames): a clear on every animation frame, each frame's time pushed
//   to window.floorFrames.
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
  var gl = canvas.getContext('webgl2', { antialias: true, depth: true, alpha: false });
  function clear() {
    gl.clearColor(0.1, 0.12, 0.16, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  }
  if (window.location.search === '?frames') {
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
