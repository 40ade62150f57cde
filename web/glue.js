// The page's side of the game: the game's files fetched in packs, the player's storage in
// IndexedDB, the page being hidden, and start-up timings for tests.

// What the home screen (and a first scene the address asks for) reads is fetched at once, beside
// the game itself, and the game starts once both are here; the rest follows once it runs.
var pgFirstDone = false, pgFirstWaiting = false;
pgFetchIndex(function () {
  var scene = pgArgs.indexOf('--scene') >= 0 ? pgArgs[pgArgs.indexOf('--scene') + 1] : '';
  pgFirst = pgPacks.filter(function (p, i) { return i === 0 || p.scenes.indexOf(scene) >= 0; });
  var queue = pgFirst.slice();
  var next = function () {
    var p = queue.shift();
    if (p) return pgLoadPack(p, pgStartProgress, next);
    pgFirstDone = true;
    if (pgFirstWaiting) removeRunDependency('pg-packs');
  };
  next();
});
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  pgFsReady = true;
  pgFsWaiting.splice(0).forEach(function (then) { then(); });
  if (!pgFirstDone) {
    pgFirstWaiting = true;
    addRunDependency('pg-packs');
  }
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

// The game itself, fetched here to show its progress on the loading screen; compiled as it comes.
var pgWasmReceived = 0;
Module['instantiateWasm'] = function (imports, receive) {
  var reader;
  fetch('paint-garage.wasm', { credentials: 'same-origin' }).then(function (r) {
    if (!r.ok || !r.body) throw new Error(r.status);
    reader = r.body.getReader();
    var counted = new ReadableStream({
      pull: function (out) {
        return reader.read().then(function (chunk) {
          if (chunk.done) return out.close();
          pgWasmReceived += chunk.value.length;
          pgStartProgress();
          out.enqueue(chunk.value);
        });
      }
    });
    return WebAssembly.instantiateStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }), imports);
  }).then(function (result) {
    receive(result.instance, result.module);
  }, function (e) {
    pgWasmReceived = 0;
    pgRetry('the game (' + e + ')', function () { Module['instantiateWasm'](imports, receive); });
  });
  return {};
};

// Packs fetched before the game's file system is set up wait for it.
var pgFsReady = false, pgFsWaiting = [];
function pgWhenFsReady(then) {
  if (pgFsReady) then(); else pgFsWaiting.push(then);
}

// The packs (packs.json, written with the page): each one file of many, fetched whole.
var pgPacks = null;
var pgFirst = [];  // the packs the first screen needs
var pgWasmSize = 0;
// The loading screen's bar: the game and the first screen's packs.
function pgStartProgress() {
  var total = pgWasmSize, got = Math.min(pgWasmReceived, pgWasmSize);
  pgFirst.forEach(function (p) { total += p.size; got += p.received; });
  if (total) pgLoading('Loading...', got / total);
}
var pgQueue = [];  // packs still to fetch while the game runs, the next first
function pgRetry(what, again) {
  console.warn('paint-garage: ' + what + ' could not be fetched; trying again');
  if (!Module.pgFirstFrameMs) pgLoading('No connection. Trying again...', 0);
  setTimeout(again, 3000);
}
function pgFetchIndex(done) {
  fetch('packs.json', { cache: 'no-cache' }).then(function (r) {
    if (!r.ok) throw new Error(r.status);
    return r.json();
  }).then(function (index) {
    pgPacks = index.packs.map(function (p) { p.received = 0; p.state = 'waiting'; return p; });
    Module.pgVersion = index.version;
    pgWasmSize = index.wasm;
    done();
  }, function () { pgRetry('the list of packs', function () { pgFetchIndex(done); }); });
}
// Fetches a pack, telling progress as it comes, and writes its files into the file system.
function pgLoadPack(pack, progress, done) {
  if (pack.state !== 'waiting') return;
  pack.state = 'fetching';
  var failed = function (e) {
    pack.state = 'waiting';
    pack.received = 0;
    pgRetry(pack.file + ' (' + e + ')', function () { pgLoadPack(pack, progress, done); });
  };
  fetch(pack.file).then(function (r) {
    if (!r.ok || !r.body) throw new Error(r.status);
    var bytes = new Uint8Array(pack.size), reader = r.body.getReader();
    var read = function () {
      return reader.read().then(function (chunk) {
        if (chunk.done) return bytes;
        if (pack.received + chunk.value.length > pack.size) throw new Error('longer than listed');
        bytes.set(chunk.value, pack.received);
        pack.received += chunk.value.length;
        progress();
        return read();
      });
    };
    return read();
  }).then(function (bytes) {
    if (pack.received !== pack.size) throw new Error('shorter than listed');
    pack.state = 'fetched';
    pgWhenFsReady(function () {
      pack.files.forEach(function (f) {
        FS.mkdirTree(f[0].substring(0, f[0].lastIndexOf('/')));
        FS.writeFile(f[0], bytes.subarray(f[1], f[1] + f[2]));
      });
      pack.state = 'done';
      done();
    });
  }).catch(failed);
}
// After the first frame: the other packs one at a time, in the listed order unless a scene asks
// for one sooner. With an offline copy being made, they come from it once it is complete.
function pgLoadRest() {
  pgQueue = pgPacks.filter(function (p) { return p.state === 'waiting'; });
  var next = function () {
    var p = pgQueue.shift();
    if (!p) return;
    if (p.state !== 'waiting') return next();
    pgLoadPack(p, function () {}, function () {
      if (Module._pg_content_arrived) Module._pg_content_arrived();
      next();
    });
  };
  pgAfterOfflineCopy(next);
}
Module.pgPacksDone = function () {
  return !!pgPacks && pgPacks.every(function (p) { return p.state === 'done'; });
};
// How much of what the scene reads is here, 0..1; a pack it waits for goes to the front of the queue.
Module.pgSceneProgress = function (scene) {
  var need = (pgPacks || []).filter(function (p) { return p.scenes.indexOf(scene) >= 0; });
  var size = 0, got = 0;
  need.forEach(function (p) {
    size += p.size;
    got += p.state === 'done' ? p.size : p.received;
    var at = pgQueue.indexOf(p);
    if (at > 0) { pgQueue.splice(at, 1); pgQueue.unshift(p); }
  });
  return size ? got / size : 1;
};
// Starts the offline copy (the service worker, sw.js) and calls then() once fetches can come from
// it, or at once where there is none or it cannot be made.
function pgAfterOfflineCopy(then) {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return then();
  var once = function () { if (then) { var t = then; then = null; t(); } };
  navigator.serviceWorker.register('sw.js').then(function (reg) {
    var worker = reg.installing;
    // A page already served from a copy fetches from that copy; a copy only waiting for the old
    // version's pages to close is not this page's.
    if (navigator.serviceWorker.controller || !worker) return once();
    worker.addEventListener('statechange', function () {
      if (worker.state === 'activated' || worker.state === 'redundant') once();
    });
  }, function (e) {
    console.warn('paint-garage: no offline copy: ' + e);
    once();
  });
}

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
  pgLoading(null);
  // The manifest (and the big icon it names) only matter for installing: after the game's files.
  ['manifest', 'apple-touch-icon'].forEach(function (rel) {
    var link = document.createElement('link');
    link.rel = rel;
    link.href = rel === 'manifest' ? 'manifest.webmanifest' : 'icon.png';
    document.head.appendChild(link);
  });
  pgLoadRest();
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
