// The page's side of the web front end (platform/app/WebApp.cpp), linked with --js-library.
mergeInto(LibraryManager.library, {
  // SDL's Web Audio code calls these two helpers of emscripten's, which the linker keeps only
  // when something depends on them: the sound starts on the first touch or key through them.
  coachline_sync_saves__deps: ['$autoResumeAudioContext', '$dynCall'],
  coachline_sync_saves: function () {
    // One copy to IndexedDB at a time; a write during a copy asks for one more afterwards.
    var saves = Module['coachlineSaves'];
    if (saves.running) {
      saves.again = true;
      return;
    }
    saves.running = true;
    FS.syncfs(false, function done(error) {
      if (error) {
        console.error('Coachline: the progress could not be kept in IndexedDB: ' + error);
      } else {
        saves.synced++;
      }
      if (saves.again) {
        saves.again = false;
        FS.syncfs(false, done);
      } else {
        saves.running = false;
      }
    });
  },
  coachline_keep_screen_on: function (on) {
    Module['coachlineScreen'].set(on !== 0);
  },
  coachline_started: function () {
    if (Module['onGameStarted']) Module['onGameStarted']();
  },
  coachline_failed: function () {
    if (Module['onGameFailed']) Module['onGameFailed']();
  },
  coachline_quit: function () {
    if (Module['onGameQuit']) Module['onGameQuit']();
  },
});
