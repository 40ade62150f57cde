// The page's side of the game: the player's storage in IndexedDB, and start-up timings for tests.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // Read what earlier visits saved before the game starts.
  addRunDependency('pg-storage');
  FS.syncfs(true, function (err) {
    if (err) console.error('paint-garage: the saved data could not be read: ' + err);
    removeRunDependency('pg-storage');
  });
  // Any change under /data marks the storage for copying back at the end of the frame.
  var under = function (path) { return typeof path === 'string' && path.indexOf('/data/') === 0; };
  var watch = function (name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      if (under(pathOf.apply(null, arguments))) Module.pgDirty = true;
      return original.apply(FS, arguments);
    };
  };
  watch('write', function (stream) { return stream && stream.path; });
  watch('close', function (stream) { return stream && stream.path; });
  watch('rename', function (from, to) { return under(from) ? from : to; });
  watch('unlink', function (path) { return path; });
  watch('rmdir', function (path) { return path; });
});

Module.pgDirty = false;
Module.pgSyncing = false;
Module.pgSyncs = 0;
// Copies the file system's /data to IndexedDB; one copy at a time, and a write during a copy
// starts another after it.
Module.pgSync = function () {
  if (Module.pgSyncing || !Module.pgDirty) return;
  Module.pgDirty = false;
  Module.pgSyncing = true;
  FS.syncfs(false, function (err) {
    Module.pgSyncing = false;
    if (err) { console.error('paint-garage: the data could not be saved: ' + err); Module.pgDirty = true; return; }
    Module.pgSyncs++;
    if (Module.pgDirty) Module.pgSync();
  });
};
Module.pgAfterFrame = Module.pgSync;
Module.pgFirstFrame = function () {
  Module.pgFirstFrameMs = performance.now();
  console.log('paint-garage: first frame at ' + Math.round(Module.pgFirstFrameMs) + ' ms');
};
// A page the player leaves or hides may not come back: copy what is pending now.
var pgFlush = function () { Module.pgDirty = true; Module.pgSync(); };
document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') pgFlush(); });
window.addEventListener('pagehide', pgFlush);
