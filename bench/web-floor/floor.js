// The floor of the first-frame benchmark: the least the game's page must do before its first
// frame. The same canvas size and WebGL2 context (antialias, depth, no alpha), one clear on the
// first animation frame, the time of that frame in window.floorFirstFrameAt and the start of the
// next one (the first frame has reached the screen) in window.floorPresentedAt, as the game's
// page does (Module.firstFrameAt, Module.firstFramePresentedAt).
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
  requestAnimationFrame(function () {
    gl.clearColor(0.1, 0.12, 0.16, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    window.floorFirstFrameAt = performance.now();
    // The next animation frame starts once the browser has taken this one to the screen.
    requestAnimationFrame(function () { window.floorPresentedAt = performance.now(); });
  });
}());
