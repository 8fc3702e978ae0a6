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

// The automation interface: coachline.command('get #PlayButton') returns the JSON reply line.
Module['command'] = function (line) {
  return Module['ccall']('coachline_command', 'string', ['string'], [String(line)]);
};
