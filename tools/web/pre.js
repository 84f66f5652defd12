// Runs inside the program's module before main(). The persistent folder (/sprout, given to the
// program as --data-dir) lives in the browser's IndexedDB: it is loaded before main() starts and
// copied back after every write. Nothing is copied back unless loading worked, so a failed load
// never overwrites what the browser kept.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/sprout');
  FS.mount(IDBFS, {}, '/sprout');
  Module.sproutStorage = 'loading';
  addRunDependency('sprout-storage');
  FS.syncfs(true, function (err) {
    if (err) {
      console.warn('sprout: saved settings cannot be loaded, changes will not be kept: ' + err);
      Module.sproutStorage = 'failed';
    } else {
      Module.sproutStorage = 'ready';
    }
    removeRunDependency('sprout-storage');
  });
});

// One copy at a time; a write during a copy asks for one more after it.
Module.sproutSaves = 0;
Module.sproutSave = function () {
  if (Module.sproutStorage === 'failed' || Module.sproutStorage === 'loading') return;
  if (Module.sproutStorage === 'saving') {
    Module.sproutSaveAgain = true;
    return;
  }
  Module.sproutStorage = 'saving';
  FS.syncfs(false, function (err) {
    Module.sproutStorage = 'ready';
    if (err) console.warn('sprout: settings cannot be saved: ' + err);
    else Module.sproutSaves++;
    if (Module.sproutSaveAgain) {
      Module.sproutSaveAgain = false;
      Module.sproutSave();
    }
  });
};
