// Start-up of the page's game (linked with --pre-js): the command line from the page's URL,
// the saved progress on IndexedDB, and the automation call.

// ?scene=NAME&seed=N become --scene and --seed; a malformed value is left out with a warning
// rather than stopping the game.
Module['arguments'] = (function () {
  var args = ['--assets', '/assets', '--prefs', '/save/preferences.json'];
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  var checks = { scene: /^[A-Za-z0-9 _-]{1,64}$/, seed: /^[0-9]{1,19}$/ };
  Object.keys(checks).forEach(function (key) {
    if (!query.has(key)) return;
    var value = query.get(key);
    if (checks[key].test(value)) {
      args.push('--' + key, value);
    } else {
      console.warn('Coachline: ignoring the URL option ' + key + '=' + value);
    }
  });
  return args;
})();

// The saved progress: /save is an IndexedDB file system, read in before the game starts and
// written back after every save (coachline_sync_saves in library.js).
Module['coachlineSaves'] = { running: false, again: false, synced: 0 };
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('coachline-saves');
  FS.syncfs(true, function (error) {
    if (error) console.error('Coachline: the saved progress could not be read from IndexedDB: ' + error);
    removeRunDependency('coachline-saves');
  });
});

// A page that is hidden or left may not come back: its progress is written at once.
if (typeof document !== 'undefined') {
  var saveNow = function () {
    if (Module['calledRun'] && Module['_coachline_page_hidden']) Module['_coachline_page_hidden']();
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveNow();
  });
  window.addEventListener('pagehide', saveNow);
}

// The screen stays on while the game asks for it (the engine's screenNeverSleeps, which keeps the
// desktop's screen saver off): a Screen Wake Lock, taken again whenever the page comes back into
// view, as the browser drops it while the page is hidden. Where the browser has no such lock (or
// refuses it), the screen sleeps as the device's settings say.
Module['coachlineScreen'] = (function () {
  var state = { wanted: false, lock: null, asking: false, warned: false };
  var supported = typeof navigator !== 'undefined' && 'wakeLock' in navigator;
  function take() {
    if (!supported || !state.wanted || state.lock || state.asking || document.visibilityState !== 'visible') return;
    state.asking = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      state.asking = false;
      // The game may have stopped asking while the browser answered.
      if (!state.wanted) return lock.release();
      state.lock = lock;
      lock.addEventListener('release', function () {
        if (state.lock === lock) state.lock = null;
      });
    }, function (error) {
      state.asking = false;
      if (!state.warned) console.warn('Coachline: the screen may sleep while playing: ' + error);
      state.warned = true;
    });
  }
  function release() {
    var lock = state.lock;
    state.lock = null;
    if (lock) lock.release();
  }
  if (typeof document !== 'undefined') document.addEventListener('visibilitychange', take);
  return {
    set: function (on) {
      state.wanted = on;
      if (on) take(); else release();
    },
    held: function () { return state.lock !== null && !state.lock.released; }
  };
})();

// The automation interface: coachline.command('get #PlayButton') returns the JSON reply line.
Module['command'] = function (line) {
  return Module['ccall']('coachline_command', 'string', ['string'], [String(line)]);
};
