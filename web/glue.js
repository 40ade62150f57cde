// The page's side of the game: the player's storage in IndexedDB, the page being hidden, and
// start-up timings for tests.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // Read what earlier visits saved before the game starts.
  addRunDependency('pg-storage');
  FS.syncfs(true, function (err) {
    if (err) console.error('paint-garage: the saved data could not be read: ' + err);
    else Module.pgStored = pgLocalFiles();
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

// Every file and folder under /data with its time of change; null if the tree cannot be read.
function pgLocalFiles() {
  var files = null;
  IDBFS.getLocalSet(FS.lookupPath('/data').node.mount, function (err, set) { if (!err) files = set.entries; });
  return files;
}

Module.pgDirty = false;
Module.pgSyncing = 0;
Module.pgSyncs = 0;
Module.pgStored = null;  // what IndexedDB holds, as far as this page knows
// Copies what changed under /data to IndexedDB. The whole copy is handed to the browser before
// this returns, so a page closed right after a save keeps it: the usual comparison with what the
// database holds would need a read first, an answer a closing page never gets.
Module.pgSync = function () {
  if (!Module.pgDirty) return;
  Module.pgDirty = false;
  var db = IDBFS.dbs['/data'], known = Module.pgStored, now = pgLocalFiles();
  if (!now) { console.error('paint-garage: the data could not be read for saving'); return; }
  if (!db || !known) {
    // One whole copy at a time; a change meanwhile is copied after it.
    if (Module.pgSyncing) { Module.pgDirty = true; return; }
    return pgSyncWhole(now);
  }
  var changed = Object.keys(now).filter(function (path) {
    return !known[path] || known[path].timestamp.getTime() !== now[path].timestamp.getTime();
  });
  var gone = Object.keys(known).filter(function (path) { return !now[path]; });
  if (!changed.length && !gone.length) return;
  var tx;
  try {
    tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    changed.sort().forEach(function (path) {
      IDBFS.loadLocalEntry(path, function (err, entry) { if (err) throw err; store.put(entry, path); });
    });
    gone.sort().reverse().forEach(function (path) { store.delete(path); });
  } catch (e) {
    if (tx) try { tx.abort(); } catch (ignored) {}
    return pgFailed(e);
  }
  Module.pgStored = now;
  Module.pgSyncing++;
  tx.oncomplete = function () { Module.pgSyncing--; Module.pgSyncs++; };
  tx.onabort = function () { Module.pgSyncing--; pgFailed(tx.error); };
  if (tx.commit) tx.commit();
};
// After a failure nothing is known of what the database holds: the next copy compares it whole.
function pgFailed(err) {
  console.error('paint-garage: the data could not be saved: ' + err);
  Module.pgStored = null;
  Module.pgDirty = true;
}
function pgSyncWhole(now) {
  Module.pgSyncing++;
  FS.syncfs(false, function (err) {
    Module.pgSyncing--;
    if (err) return pgFailed(err);
    Module.pgStored = now;
    Module.pgSyncs++;
  });
}

// A picture the game gives the player (a gallery save, a share) arrives as a download.
Module.pgDownloads = 0;
Module.pgDownload = function (bytes, name, type) {
  var url = URL.createObjectURL(new Blob([bytes], { type: type }));
  var link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  Module.pgDownloads++;
};

Module.pgAfterFrame = Module.pgSync;
// Settings "Restore": the chosen backup is put where the game reads it, then handed over.
Module.pgPickBackup = function (path) {
  var input = document.createElement('input');
  input.type = 'file';
  input.accept = '.zip,application/zip';
  input.onchange = function () {
    var file = input.files && input.files[0];
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      FS.writeFile(path, new Uint8Array(buffer));
      Module._pg_restore_backup();
    });
  };
  input.click();
};

Module.pgFirstFrame = function () {
  Module.pgFirstFrameMs = performance.now();
  console.log('paint-garage: first frame at ' + Math.round(Module.pgFirstFrameMs) + ' ms');
};
// A hidden page may not come back (a closed tab, a reload, a phone's browser put away): the
// game stores the work of the screen it shows, and the storage is copied now.
var pgHidden = function () {
  if (Module._pg_app_state) Module._pg_app_state(1);
  Module.pgDirty = true;
  Module.pgSync();
};
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') pgHidden();
  else if (Module._pg_app_state) Module._pg_app_state(0);
});
window.addEventListener('pagehide', pgHidden);
