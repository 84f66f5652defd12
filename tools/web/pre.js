// Runs inside the program's module before main(). The persistent folder (/sprout, given to the
// program as --data-dir) lives in the browser's IndexedDB: it is loaded before main() starts and
// copied back after every write. Nothing is copied back unless loading worked, so a failed load
// never overwrites what the browser kept.
//
// A copy saves its whole folder, so two copies of the page (two tabs, a tab and the installed
// app) would each overwrite the other's saves. One copy writes at a time: the one that holds the
// "sprout-writer" Web Lock, for as long as it lives. Another copy plays but keeps nothing, says so
// at the top, and reloads (with what the writer kept) once the lock is free.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/sprout');
  FS.mount(IDBFS, {}, '/sprout');
  Module.sproutStorage = 'loading';
  addRunDependency('sprout-storage');
  Module.sproutWriterLock(function (writer) {
    FS.syncfs(true, function (err) {
      if (err) {
        console.warn('sprout: saved settings cannot be loaded, changes will not be kept: ' + err);
        Module.sproutStorage = 'failed';
      } else {
        Module.sproutStorage = writer ? 'ready' : 'readonly';
      }
      removeRunDependency('sprout-storage');
    });
  });
  // The browser may clear a site's storage when the disk fills up, unless it was asked to keep it.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persisted()
      .then(function (kept) { return kept || navigator.storage.persist(); })
      .then(function (kept) {
        Module.sproutPersisted = kept;
        if (!kept) console.log('sprout: the browser may clear saved settings when it runs out of space');
      }).catch(function () { Module.sproutPersisted = false; });
  }
});

Module.sproutWriterLock = function (then) {
  if (!navigator.locks) {
    // No Web Locks (an old browser, or a page not served over HTTPS): the copy writes.
    then(true);
    return;
  }
  navigator.locks.request('sprout-writer', { ifAvailable: true }, function (lock) {
    if (!lock) {
      then(false);
      Module.sproutReadOnly();
      return null;
    }
    then(true);
    return new Promise(function () {});  // held until the page goes away
  }).catch(function (e) {
    console.warn('sprout: the writer lock cannot be taken, this copy writes: ' + e);
    then(true);
  });
};

Module.sproutReadOnly = function () {
  var word = document.getElementById('readonly');
  if (word) {
    word.textContent = '小芽已在另一个窗口打开，这里的改动不会保存 · Sprout is open in another window: nothing here is kept';
    word.classList.add('shown');
  }
  // When the writing copy goes away, this one starts again from what it kept.
  navigator.locks.request('sprout-writer', function () { location.reload(); return new Promise(function () {}); });
};

// One copy at a time; a write during a copy asks for one more after it.
Module.sproutSaves = 0;
Module.sproutSave = function () {
  var s = Module.sproutStorage;
  if (s === 'failed' || s === 'loading' || s === 'readonly') return;
  if (s === 'saving') {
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
