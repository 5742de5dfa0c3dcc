// The page's canvas for the browser back end (html5_backend.cpp), run as
// the program's script starts:
// - its WebGL2 context, made now, so that the browser starts its GPU side
//   while the game's code and data still download and compile, rather
//   than when main asks for it (emscripten takes this context as given);
// - its box in CSS pixels, measured once and again only after the window
//   changed (a resize, full screen entered or left, the phone turned),
//   not at every frame and every touch;
// - its backing store: the box at the device's pixel ratio, no more than
//   MAX_PIXELS, which cost more than they show.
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
    fit: function() {
      var b = self.box(), ratio = window.devicePixelRatio || 1;
      if (b.width * b.height * ratio * ratio > MAX_PIXELS) ratio = Math.sqrt(MAX_PIXELS / (b.width * b.height));
      var w = Math.max(1, Math.round(b.width * ratio)), h = Math.max(1, Math.round(b.height * ratio));
      if (canvas.width !== w) canvas.width = w;
      if (canvas.height !== h) canvas.height = h;
    },
  };
  self.fit();
  // The attributes html5_backend.cpp asks for.
  Module['preinitializedWebGLContext'] = canvas.getContext('webgl2', {
    alpha: false, depth: true, stencil: false, antialias: false, powerPreference: 'high-performance'});
  return self;
})();
