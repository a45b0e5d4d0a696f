// The web build's data folder: the in-memory file system's /persistent is backed by the
// browser's IndexedDB (one database, named after the folder). It is loaded before main runs,
// so the game reads its record, looks, settings and photos as it does on the desktop, and it is
// written back after every change (engine::WriteFileAtomic tells us) and when the page is hidden.
//
// One write-back is one IndexedDB transaction holding every file that changed since the last
// one, and a transaction is applied whole or not at all: a tab killed at any moment leaves the
// folder as it was after the last complete write-back or the one in flight, never a mix. Files
// are complete in memory before a write-back can start (the game writes synchronously, and a
// write-back only starts from its own task), so no half-written file is ever stored.
//
// Module.tresselleStorage is the state the page and the browser tests read:
//   available  false when IndexedDB could not be opened (the game then keeps nothing)
//   error      why, in words, when not available
//   persisted  whether the browser agreed to keep the data under storage pressure
//   writeBacks complete write-backs so far; pending: a change waits or is being written
//   trace      when set true (by a test), every change and write-back is logged to the console
// and Module.onStorageProblem(message), when the page defines it, is told once when the data
// cannot be kept.
(function () {
  var MOUNT = '/persistent';
  var state = {
    available: false,
    error: '',
    persisted: false,
    loaded: false,
    writeBacks: 0,
    failures: 0,
    pending: false,
    dirty: false,
    running: false,
    timer: null,
    trace: false,
    gameStarted: false,
  };
  Module['tresselleStorage'] = state;

  function trace(what) {
    if (state.trace) console.debug('tresselle-storage ' + what);
  }

  function problem(message) {
    state.error = message;
    console.warn('Tresselle: ' + message);
    if (typeof Module['onStorageProblem'] === 'function') {
      try { Module['onStorageProblem'](message); } catch (e) {}
    }
  }

  function updatePending() {
    state.pending = state.dirty || state.running || state.timer !== null;
  }

  // One write-back at a time; changes made while one runs are taken by the next. A failed one
  // is retried a second later, with everything that changed meanwhile.
  function writeBack() {
    state.timer = null;
    if (state.running || !state.dirty || !state.available) { updatePending(); return; }
    state.dirty = false;
    state.running = true;
    updatePending();
    var started = performance.now();
    trace('write-back-start ' + (state.writeBacks + 1));
    FS.syncfs(false, function (err) {
      state.running = false;
      if (err) {
        state.failures++;
        state.dirty = true;
        trace('write-back-failed ' + err);
        if (state.failures === 1) problem('the game could not save in this browser: ' + err);
        state.timer = setTimeout(writeBack, 1000);
      } else {
        state.writeBacks++;
        trace('write-back-end ' + state.writeBacks + ' ' + (performance.now() - started).toFixed(1) + 'ms');
        if (state.dirty) state.timer = setTimeout(writeBack, 0);
      }
      updatePending();
    });
  }

  // Called by the game after each change under the data folder: every change made in the
  // same task (one frame) goes into one write-back.
  state.changed = function (path) {
    if (state.trace && path) {
      var hash = '-';
      try { hash = fnv1a(FS.readFile(path)); } catch (e) {}
      trace('changed ' + path + ' ' + hash);
    }
    state.dirty = true;
    if (!state.running && state.timer === null) state.timer = setTimeout(writeBack, 0);
    updatePending();
  };

  // Write back now (the page is going away): no waiting for the next task.
  state.flushNow = function () {
    if (state.timer !== null) { clearTimeout(state.timer); state.timer = null; }
    if (state.dirty) writeBack();
    updatePending();
  };

  // A file's bytes as the tests compare them: FNV-1a, 32 bits, as 8 hex digits.
  function fnv1a(bytes) {
    var h = 0x811c9dc5;
    for (var i = 0; i < bytes.length; i++) {
      h ^= bytes[i];
      h = Math.imul(h, 0x01000193) >>> 0;
    }
    return ('0000000' + h.toString(16)).slice(-8);
  }
  state.hash = fnv1a;

  // What the tests read back after a reload: every file under the kept folder with its size
  // and hash, by its path below the folder.
  state.listFiles = function () {
    var out = {};
    function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var st = FS.stat(path);
        if (FS.isDir(st.mode)) walk(path);
        else if (FS.isFile(st.mode)) {
          var bytes = FS.readFile(path);
          out[path.substr(MOUNT.length + 1)] = { size: bytes.length, hash: fnv1a(bytes) };
        }
      });
    }
    try { walk(MOUNT); } catch (e) {}
    return out;
  };
  state.folder = MOUNT + '/tresselle';
  // One file of the data folder (a path below it) as text, or null when it is missing. The whole
  // file is decoded: saves are binary streams that start with a zero byte, where emscripten's
  // own text reading stops.
  state.readText = function (relative) {
    var bytes;
    try { bytes = FS.readFile(state.folder + '/' + relative); } catch (e) { return null; }
    return new TextDecoder('utf-8').decode(bytes);
  };

  function onHidden() {
    // The game treats this as a pause (its record is written then); then everything is written
    // back at once, since a hidden page may be frozen or discarded without another task.
    if (state.gameStarted && typeof Module['_tre_web_page_hidden'] === 'function') {
      try { Module['_tre_web_page_hidden'](1); } catch (e) { console.error(e); }
    }
    state.flushNow();
  }
  function onShown() {
    if (state.gameStarted && typeof Module['_tre_web_page_hidden'] === 'function') {
      try { Module['_tre_web_page_hidden'](0); } catch (e) { console.error(e); }
    }
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') onHidden(); else onShown();
  });
  window.addEventListener('pagehide', onHidden);

  function askToPersist() {
    var s = navigator.storage;
    if (!s || typeof s.persist !== 'function') return;
    var check = typeof s.persisted === 'function' ? s.persisted() : Promise.resolve(false);
    check.then(function (already) { return already || s.persist(); })
      .then(function (granted) { state.persisted = !!granted; trace('persisted ' + state.persisted); })
      .catch(function () {});
  }

  function load() {
    // $XDG_DATA_HOME/tresselle is the data folder the game picks by itself, as on the desktop.
    if (typeof ENV !== 'undefined') ENV['XDG_DATA_HOME'] = MOUNT;
    FS.mkdir(MOUNT);
    var idb = null;
    try { idb = typeof indexedDB !== 'undefined' ? indexedDB : null; } catch (e) {}
    if (!idb) {
      // Without IndexedDB (switched off, or a private window that refuses it) the folder
      // stays in memory: the game plays, and keeps nothing.
      state.available = false;
      problem('this browser does not let the game keep its saves (no IndexedDB); nothing will be kept after the page closes');
      return;
    }
    FS.mount(IDBFS, {}, MOUNT);
    addRunDependency('tresselle-storage');
    var done = false;
    function finish(err) {
      if (done) return;
      done = true;
      if (err) {
        state.available = false;
        problem('this browser does not let the game keep its saves (' + err + '); nothing will be kept after the page closes');
      } else {
        state.available = true;
        state.loaded = true;
        askToPersist();
      }
      trace('loaded ' + state.available);
      removeRunDependency('tresselle-storage');
    }
    try {
      FS.syncfs(true, finish);
    } catch (e) {
      finish(e && e.message ? e.message : String(e));
    }
  }

  if (!Module['preRun']) Module['preRun'] = [];
  else if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(load);
})();
