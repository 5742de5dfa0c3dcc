// emscripten's html5 events place a touch or a click by their target's
// box, which they measure at every event (a layout the browser may have to
// redo): the canvas's box comes from commandoCanvas (canvas_pre.js), which
// measures it again only after the window changed.
mergeInto(LibraryManager.library, {
  $getBoundingClientRect__deps: ['$specialHTMLTargets'],
  $getBoundingClientRect: function(e) {
    if (commandoCanvas && e === commandoCanvas.canvas) return commandoCanvas.box();
    return specialHTMLTargets.indexOf(e) < 0 ? e.getBoundingClientRect() : {'left': 0, 'top': 0};
  },
});
