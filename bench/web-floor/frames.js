// The floor of the frame-gap benchmark: the game's canvas, drawing buffer and WebGL2 context
// (antialias, depth, no alpha), cleared on every animation frame; the time of each frame goes
// into window.floorFrames.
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
  window.floorFrames = [];
  function frame() {
    gl.clearColor(0.1, 0.12, 0.16, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    window.floorFrames.push(performance.now());
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
}());
