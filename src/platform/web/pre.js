// The host's side of the page, run before the game's main (linked with --pre-js).
// The data folder /data lives in IndexedDB: it is loaded before main starts, and written back
// after each settings write (Module.persistData, called by the settings store), so a reload
// keeps the progress. A run that keeps nothing (the page's GIF export, in a worker) leaves
// IndexedDB alone: its copy of /data would be stale by the time it wrote it back.
if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (Module.keepsNoData) return;
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('slingshot-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('[ERROR] DATA: [/data] cannot load the saved progress: ' + err);
    removeRunDependency('slingshot-data');
  });
});

(function () {
  var busy = false, again = false;
  // One copy at a time; writes made meanwhile go out with one more copy after it.
  Module.persistData = function () {
    if (Module.keepsNoData) return;
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('[ERROR] DATA: [/data] cannot save the progress: ' + err);
      if (again) { again = false; Module.persistData(); return; }
      if (Module.onPersisted) Module.onPersisted(!err);
    });
  };
})();

// Browsers let sound start only inside a handler of what they count as a gesture: a tap's end,
// a click or a key, not a touch's start. Every such gesture tries again while the game's audio
// context is not running (one tap may come before SDL made the context, or be refused).
(function () {
  var gestures = ['touchend', 'pointerup', 'click', 'keydown'];
  function context() { return Module.SDL2 && Module.SDL2.audioContext; }
  function resume() {
    var audio = context();
    if (!audio) return;
    // Kept listening once running: a browser may suspend the context again (a phone's call).
    if (audio.state === 'running') return;
    audio.resume().catch(function () { /* refused: the next gesture tries again */ });
  }
  // A worker has no document, and no sound.
  if (typeof document !== 'undefined') gestures.forEach(function (g) { document.addEventListener(g, resume, true); });
  Module.audioState = function () { var audio = context(); return audio ? audio.state : 'none'; };
})();

// A lost WebGL context takes every texture with it. Its loss's default is cancelled, which asks
// the browser to give it back: the renderer then makes its textures again (Renderer2D), and the
// page is told of both, to say to reload only if the picture does not come back.
Module.preRun.push(function () {
  var canvas = Module.canvas;
  if (!canvas) return;
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    if (Module.onContextLost) Module.onContextLost();
  });
});
