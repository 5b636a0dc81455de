// Runs inside the game's script before main: the lasting file system the
// preference store lives on.

// How long the page waits for the browser's storage before playing without it.
var octarollStorageTimeoutMs = 3000;
var octarollStorageReady = false;

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('octaroll-storage');
  var settled = false;
  var settle = function (ok, why) {
    if (settled) return;
    settled = true;
    octarollStorageReady = ok;
    // Without the stored copy, writing back would wipe it: play in memory.
    if (!ok) console.warn('Octaroll: stored progress is not available (' + why + '); this visit will not be kept.');
    removeRunDependency('octaroll-storage');
  };
  var timer = setTimeout(function () { settle(false, 'the browser\'s storage did not answer'); }, octarollStorageTimeoutMs);
  try {
    FS.syncfs(true, function (err) {
      clearTimeout(timer);
      settle(!err, err ? String(err) : '');
    });
  } catch (e) {
    clearTimeout(timer);
    settle(false, String(e));
  }
});

// Called after every save that reached the file: copies the file system to
// the browser's storage, one copy at a time, and once more when saves came
// during a copy.
(function () {
  var copying = false;
  var again = false;
  Module.octarollPersist = function () {
    // A tab that handed the game to another never writes again: its copy
    // of the files is older than what the other tab stores.
    if (!octarollStorageReady) return;
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.warn('Octaroll: progress could not be stored: ' + err);
      if (again) { again = false; Module.octarollPersist(); }
    });
  };
  // Lets a test (or a tab about to close) wait until everything is stored,
  // for at most a few seconds.
  Module.octarollPersisted = function () {
    var until = Date.now() + octarollStorageTimeoutMs;
    return new Promise(function (resolve) {
      (function check() {
        if (!copying && !again) resolve(true);
        else if (Date.now() > until) resolve(false);
        else setTimeout(check, 10);
      })();
    });
  };
  // Another tab is to play: the game saves and stops, its files are stored
  // once more, and from then on this tab stores nothing.
  Module.octarollSaveAndStop = function () {
    if (Module._octaroll_save_and_stop) Module._octaroll_save_and_stop();
    if (Module.SDL2 && Module.SDL2.audioContext) Module.SDL2.audioContext.suspend();
    Module.octarollPersist();
    return Module.octarollPersisted().then(function (stored) {
      octarollStorageReady = false;
      if (!stored) console.warn('Octaroll: the last save was still being stored when another tab took over.');
      return stored;
    });
  };
})();

// A touch the browser cancels (it took the gesture, a call came in) ends with
// no click. Caught on the way down, before the game's own handler hears the
// end of the touch, so the game knows the touch was cancelled, not lifted.
(function () {
  var cancel = function () { if (Module._octaroll_cancel_touch) Module._octaroll_cancel_touch(); };
  // SDL would take a cancelled touch for a lift (and ask the browser to stop
  // an event it cannot stop): it never hears of one.
  window.addEventListener('touchcancel', function (e) { cancel(); e.stopImmediatePropagation(); }, true);
  window.addEventListener('pointercancel', cancel, true);
})();
