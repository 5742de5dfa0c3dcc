// The page's canvas for the browser back end (html5_backend.cpp), run as
// the program's script starts:
// - its box in CSS pixels, measured once and again only after the window
//   changed (a resize, full screen entered or left, the phone turned),
//   not at every frame and every touch;
// - its backing store: the box at the device's pixel ratio (or the share
//   of it the game asks for, fit(density), when its frames run long), no
//   more than MAX_PIXELS, which cost more than they show; set before the
//   context is made, which then starts at its size;
// - the browser's GPU side started now, by a throwaway WebGL2 context in a
//   worker: on a browser's first page it takes hundreds of milliseconds to
//   come up, which pass while the files download and the session starts
//   rather than on the main thread once main asks for the canvas's context.
var commandoCanvas = (function() {
  if (typeof document === 'undefined') return null;  // under node
  var canvas = Module['canvas'] || document.getElementById('canvas');
  if (!canvas) return null;
  var MAX_PIXELS = 2560 * 1440;
  var box = null;
  var forget = function() { box = null; };
  window.addEventListener('resize', forget);
  window.addEventListener('orientationchange', forget);
  if (screen.orientation && screen.orientation.addEventListener) screen.orientation.addEventListener('change', forget);
  document.addEventListener('fullscreenchange', forget);
  document.addEventListener('webkitfullscreenchange', forget);
  var self = {
    canvas: canvas,
    box: function() { return box || (box = canvas.getBoundingClientRect()); },
    fit: function(density) {
      var b = self.box(), ratio = (window.devicePixelRatio || 1) * (density > 0 && density < 1 ? density : 1);
      if (b.width * b.height * ratio * ratio > MAX_PIXELS) ratio = Math.sqrt(MAX_PIXELS / (b.width * b.height));
      var w = Math.max(1, Math.round(b.width * ratio)), h = Math.max(1, Math.round(b.height * ratio));
      if (canvas.width !== w) canvas.width = w;
      if (canvas.height !== h) canvas.height = h;
    },
  };
  self.fit();
  if (typeof OffscreenCanvas === 'function' && typeof Worker === 'function') {
    try {
      // It ends itself once the context is made, whatever the main thread is busy with.
      new Worker(URL.createObjectURL(new Blob([
        "try { new OffscreenCanvas(1, 1).getContext('webgl2'); } catch (e) {} close();"], {type: 'text/javascript'})));
    } catch (e) {}  // a page that may start no worker: the context comes up in main
  }
  return self;
})();
