// The game's page script, run before the program starts (linked with --pre-js by Site.cmake beside
// it): the player's data folder in IndexedDB, sound started by the first gesture, the page's
// lifecycle, and window.tavrune for tests and bug reports. It answers the Module hooks the engine's
// web platform calls (engine/platform/PlatformWeb.cpp). Module, FS and IDBFS are the program's own
// (Emscripten's runtime).
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  'use strict';
  var dataDir = '/data';

  // ---- The player's data in IndexedDB ----
  // Where the browser has no IndexedDB, or refuses it (private modes, blocked storage), or is full,
  // the game plays on with its data in memory: the menu says so (Module.tavruneStorageState) and
  // saves are tried again until one lands.
  var Storage = { Kept: 0, NotKept: 1, NotSaved: 2 };
  var storageState = Storage.Kept;
  var mounted = false;
  Module.tavruneStorageState = function () { return storageState; };

  // Emscripten's IDBFS reports a transaction that fails to commit (storage full: an abort, no error)
  // to nobody, and a failed write as success: every transaction of its database reports here first.
  var syncTrouble = null;
  function watchTransactions(db) {
    if (!db || db.tavruneWatched) return;
    db.tavruneWatched = true;
    var open = db.transaction;
    db.transaction = function () {
      var tx = open.apply(db, arguments);
      var fail = function (e) {
        var err = tx.error || (e && e.target && e.target.error) || new Error('the IndexedDB transaction failed');
        if (syncTrouble) syncTrouble(err);
      };
      tx.addEventListener('abort', fail);
      tx.addEventListener('error', fail);
      return tx;
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(dataDir);
    var idb = null;
    try {
      idb = typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null;
    } catch (e) {
      idb = null; // a blocked storage can throw on the very access
    }
    if (!idb) {
      storageState = Storage.NotKept;
      console.warn('Tavrune: this browser has no IndexedDB: progress is kept for this visit only');
      return;
    }
    var getDB = IDBFS.getDB;
    IDBFS.getDB = function (name, callback) {
      try {
        getDB.call(IDBFS, name, function (err, db) {
          watchTransactions(db);
          callback(err, db);
        });
      } catch (e) {
        callback(e);
      }
    };
    FS.mount(IDBFS, {}, dataDir);
    mounted = true;
    addRunDependency('tavrune-data');
    sync(true, function (err) {
      if (err) {
        storageState = Storage.NotKept;
        console.error('Tavrune: the saved data could not be read from IndexedDB:', err);
      }
      removeRunDependency('tavrune-data');
    });
  });

  // One syncfs with one outcome: the first of its callback, a failed transaction, or a watchdog
  // (a browser that never answers must not hold a save, or a script waiting on it, for ever).
  var SyncTimeoutMs = 15000;
  function sync(populate, callback) {
    var finished = false;
    var trouble = null;
    var timer = setTimeout(function () { end(new Error('IndexedDB did not answer in ' + SyncTimeoutMs + ' ms')); },
      SyncTimeoutMs);
    function end(err) {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      syncTrouble = null;
      callback(err || trouble);
    }
    syncTrouble = function (err) {
      trouble = trouble || err;
      end(trouble);
    };
    try {
      FS.syncfs(populate, function (err) { end(err); });
    } catch (e) {
      end(e);
    }
  }

  // Copies the data folder to IndexedDB. Writes that arrive while a copy runs are taken by one more
  // copy after it, so the last state always lands. A failed copy is tried again, a little later each
  // time, and when the page comes back to the front. settled() resolves to whether the last copy
  // landed, once nothing is left to copy.
  var persisting = false;
  var again = false;
  var waiters = [];
  var lastOk = true;
  var retryTimer = null;
  var retryMs = 2000;
  function persist() {
    if (!mounted) {
      lastOk = false;
      return;
    }
    if (persisting) {
      again = true;
      return;
    }
    persisting = true;
    again = false;
    sync(false, function (err) {
      persisting = false;
      lastOk = !err;
      if (err) {
        console.error('Tavrune: the data could not be saved to IndexedDB:', err);
        storageState = storageState === Storage.NotKept ? Storage.NotKept : Storage.NotSaved;
        scheduleRetry();
      } else {
        storageState = Storage.Kept;
        retryMs = 2000;
      }
      if (again) {
        persist();
        return;
      }
      var w = waiters;
      waiters = [];
      w.forEach(function (resolve) { resolve(lastOk); });
    });
  }
  function scheduleRetry() {
    if (retryTimer) return;
    retryTimer = setTimeout(function () {
      retryTimer = null;
      persist();
    }, retryMs);
    retryMs = Math.min(retryMs * 2, 60000);
  }
  function settled() {
    if (!persisting) return Promise.resolve(mounted && lastOk);
    return new Promise(function (resolve) { waiters.push(resolve); });
  }
  Module.tavrunePersist = persist;
  // A page going away (tab closed, app switched) saves what it can; one coming back retries a save
  // that failed.
  addEventListener('pagehide', function () { if (Module.calledRun) persist(); });
  document.addEventListener('visibilitychange', function () {
    if (!Module.calledRun) return;
    if (document.visibilityState === 'hidden' || !lastOk) persist();
  });

  // Browsers hold sound until the player touches the page or presses a key.
  function resumeAudio() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (ctx && ctx.state === 'running') {
      ['pointerdown', 'touchend', 'keydown', 'mousedown'].forEach(function (type) {
        removeEventListener(type, resumeAudio, true);
      });
    }
  }
  ['pointerdown', 'touchend', 'keydown', 'mousedown'].forEach(function (type) {
    addEventListener(type, resumeAudio, true);
  });

  // ---- The page around the game: hidden pages, the screen kept on, vibration, the live region ----
  // A hidden page gets no frames: the game is told at once (a level pauses behind its panel) and the
  // sound stops; it comes back when the page does (the player resumes from the pause panel).
  var soundHeld = false;
  document.addEventListener('visibilitychange', function () {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (document.visibilityState === 'hidden') {
      if (Module.calledRun && !ended) Module.ccall('tavrune_page_hidden', null, [], []);
      if (ctx && ctx.state === 'running') {
        ctx.suspend();
        soundHeld = true;
      }
      releaseWakeLock();
    } else {
      if (ctx && soundHeld) ctx.resume();
      soundHeld = false;
      if (awakeWanted) requestWakeLock();
    }
  });

  // The screen stays on while a level is played (the browser drops the lock on a hidden page: it is
  // asked for again on return).
  var awakeWanted = false;
  var wakeLock = null;
  function requestWakeLock() {
    if (wakeLock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then(function (lock) {
      if (!awakeWanted) {
        lock.release();
        return;
      }
      wakeLock = lock;
      lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
    }, function (err) { console.warn('Tavrune: the screen cannot be kept on:', err && err.message); });
  }
  function releaseWakeLock() {
    if (wakeLock) wakeLock.release();
    wakeLock = null;
  }
  Module.tavruneKeepAwake = function (on) {
    awakeWanted = on;
    if (on) requestWakeLock();
    else releaseWakeLock();
  };
  Module.tavruneAwake = function () { return { wanted: awakeWanted, held: !!wakeLock }; };

  // Vibration: phones (a coarse pointer) that have it.
  Module.tavruneCanVibrate = function () {
    return typeof navigator.vibrate === 'function' && typeof matchMedia === 'function' &&
      matchMedia('(pointer: coarse)').matches;
  };
  var vibrations = [];
  Module.tavruneVibrate = function (ms) {
    vibrations.push(ms);
    if (typeof navigator.vibrate === 'function') navigator.vibrate(ms);
  };

  // What a screen reader says: the screen showing and the control the keys moved the focus to.
  Module.tavruneAnnounce = function (text) {
    var region = document.getElementById('announce');
    if (region) region.textContent = text;
    announced.push(text);
  };
  var announced = [];

  // window.tavrune: scripts in the language of --script, and the scene as JSON.
  var readyResolve;
  var ready = new Promise(function (resolve) { readyResolve = resolve; });
  Module.tavruneOnReady = function () { readyResolve(); };

  var queue = Promise.resolve();
  var current = null;
  Module.tavruneOnScriptDone = function (json) {
    var outcome = JSON.parse(json);
    // Screenshots are handed back as PNG data URLs; the files are not kept in the page's memory.
    outcome.screenshots = outcome.screenshots.map(function (path) {
      var bytes = FS.readFile(path);
      try { FS.unlink(path); } catch (e) { /* already gone */ }
      var binary = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return 'data:image/png;base64,' + btoa(binary);
    });
    var done = current;
    current = null;
    // What the script saved is in IndexedDB before the outcome is reported.
    settled().then(function () { done(outcome); });
  };

  // The script goes to the program as UTF-8 bytes in its heap (not on its small stack, where
  // megabytes do not fit), with their count. Past the limit the program refuses it without the copy.
  var MaxScriptBytes = 4 << 20;
  function passScript(text) {
    var length = lengthBytesUTF8(text);
    if (length > MaxScriptBytes) {
      Module.ccall('tavrune_run_script', null, ['number', 'number'], [0, length]);
      return;
    }
    var bytes = _malloc(length + 1);
    if (!bytes) {
      Module.tavruneOnScriptDone(JSON.stringify({ ok: false, line: 0, message: 'no memory for a script of ' +
        length + ' bytes', screenshots: [] }));
      return;
    }
    try {
      stringToUTF8(text, bytes, length + 1);
      Module.ccall('tavrune_run_script', null, ['number', 'number'], [bytes, length]);
    } finally {
      _free(bytes);
    }
  }

  function runScript(text) {
    var run = queue.then(function () {
      return ready.then(function () {
        return new Promise(function (resolve) {
          current = resolve;
          passScript(String(text));
        });
      });
    });
    queue = run.catch(function () {});
    return run;
  }

  function dump() {
    return ready.then(function () { return Module.ccall('tavrune_dump', 'string', [], []); });
  }

  // What the frames since the last call cost the page ({frames, meanMs, p95Ms, maxMs}).
  function frameCost() {
    return ready.then(function () { return JSON.parse(Module.ccall('tavrune_frame_cost', 'string', [], [])); });
  }

  // What the page was asked to do since the last call (the live region's lines, vibrations, the
  // screen kept on): for tests and bug reports.
  function page() {
    var seen = { announced: announced, vibrations: vibrations, awake: Module.tavruneAwake(), storage: storageState };
    announced = [];
    vibrations = [];
    return seen;
  }

  window.tavrune = { ready: ready, runScript: runScript, dump: dump, saved: settled, frameCost: frameCost,
    page: page };

  // Quitting the game (its Quit button, Escape on the menu) stops the loop; a tap starts it again.
  var ended = false;
  Module.tavruneOnEnded = function () {
    ended = true;
    var status = document.getElementById('status');
    if (!status) return;
    status.textContent = 'Tavrune Blocks has ended. Tap to play again.';
    status.hidden = false;
    status.style.pointerEvents = 'auto';
    status.style.cursor = 'pointer';
    var restart = function () { location.reload(); };
    addEventListener('pointerdown', restart);
    addEventListener('keydown', restart);
  };

  // The page shows start-up failures instead of a blank screen.
  Module.onAbort = function (what) {
    var status = document.getElementById('status');
    if (status) {
      status.textContent = 'The game stopped: ' + what;
      status.hidden = false;
    }
  };
  Module.canvas = document.getElementById('canvas');
})();
