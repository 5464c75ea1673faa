// The host's side of the page, run before the game's main (linked with --pre-js).
// The data folder /data lives in IndexedDB: it is loaded before main starts, and written back
// after each settings write (Module.persistData, called by the settings store), so a reload
// keeps the progress.
if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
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
