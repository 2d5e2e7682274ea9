// The page side of the browser build, run before the program starts (linked with --pre-js):
// the player's data folder in IndexedDB, sound started by the first gesture, and window.tavrune for
// tests and bug reports. Module, FS and IDBFS are the program's own (Emscripten's runtime).
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  'use strict';
  var dataDir = '/data';

  // IndexedDB: load what earlier visits saved before main() runs, so the game starts with it.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('tavrune-data');
    FS.syncfs(true, function (err) {
      if (err) console.error('Tavrune: the saved data could not be read from IndexedDB:', err);
      removeRunDependency('tavrune-data');
    });
  });

  // Copies the data folder to IndexedDB. Writes that arrive while a copy runs are taken by one more
  // copy after it, so the last state always lands. settled() resolves once nothing is left to copy.
  var persisting = false;
  var again = false;
  var waiters = [];
  function persist() {
    if (persisting) {
      again = true;
      return;
    }
    persisting = true;
    again = false;
    FS.syncfs(false, function (err) {
      persisting = false;
      if (err) console.error('Tavrune: the data could not be saved to IndexedDB:', err);
      if (again) {
        persist();
        return;
      }
      var w = waiters;
      waiters = [];
      w.forEach(function (resolve) { resolve(); });
    });
  }
  function settled() {
    if (!persisting) return Promise.resolve();
    return new Promise(function (resolve) { waiters.push(resolve); });
  }
  Module.tavrunePersist = persist;
  // A page going away (tab closed, app switched) saves what it can.
  addEventListener('pagehide', function () { if (Module.calledRun) persist(); });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) persist();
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

  function runScript(text) {
    var run = queue.then(function () {
      return ready.then(function () {
        return new Promise(function (resolve) {
          current = resolve;
          Module.ccall('tavrune_run_script', null, ['string'], [String(text)]);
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

  window.tavrune = { ready: ready, runScript: runScript, dump: dump, saved: settled, frameCost: frameCost };

  // Quitting the game (its Quit button, Escape on the menu) stops the loop; a tap starts it again.
  Module.tavruneOnEnded = function () {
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
