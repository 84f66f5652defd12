// The page around the program: starts it with the first package (fonts, interface pictures and
// sounds), shows its first frame, then loads the card pictures and voices with a progress bar
// while the intro plays. Also full screen on the first tap, the offline worker, and the figures
// the benchmark reads (window.sproutStats).
(function () {
  'use strict';
  var started = performance.now();
  var bar = document.querySelector('#bar > div');
  var cover = document.getElementById('loading');
  var message = document.getElementById('message');
  var stats = window.sproutStats = {
    firstFrame: 0, restLoaded: 0, frames: [], intervals: [], lastAt: 0, errors: []
  };
  var keep = 20000;  // frame figures kept for the benchmark

  function show(text) {
    message.textContent = text;
    message.style.display = 'block';
  }

  // ?scene=NAME starts at that scene (the benchmark opens each one so); the app starts one
  // behind the parents' gate at home instead.
  var args = ['--data-dir', '/sprout', '--content-dir', '/content'];
  var wanted = new URLSearchParams(location.search).get('scene');
  if (wanted && /^[A-Za-z]{1,40}$/.test(wanted)) args.push('--scene', wanted);

  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    setStatus: function () {},
    onAbort: function (what) {
      stats.errors.push(String(what));
      show('Sprout stopped: ' + what);
    },
    sproutFrameDone: function (ms) {
      var now = performance.now();
      if (!stats.firstFrame) {
        stats.firstFrame = now - started;
        loadRest();
      }
      if (stats.frames.length < keep) {
        stats.frames.push(ms);
        if (stats.lastAt) stats.intervals.push(now - stats.lastAt);
      }
      stats.lastAt = now;
    }
  };

  function script(src) {
    return new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = function () { reject(new Error('cannot load ' + src)); };
      document.body.appendChild(s);
    });
  }

  // Fetches a package with progress, then hands it to its loader, which writes its files.
  function loadRest() {
    fetch('rest.data').then(function (res) {
      if (!res.ok) throw new Error('rest.data: ' + res.status);
      var total = +res.headers.get('Content-Length') || 0;
      var reader = res.body.getReader();
      var parts = [], got = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) return;
          parts.push(r.value);
          got += r.value.length;
          if (total) bar.style.width = Math.min(100, 100 * got / total) + '%';
          return pump();
        });
      }
      return pump().then(function () {
        var all = new Uint8Array(got), at = 0;
        parts.forEach(function (p) { all.set(p, at); at += p.length; });
        Module.getPreloadedPackage = function (name) {
          return name.indexOf('rest.data') >= 0 ? all.buffer : null;
        };
        return script('rest.js');
      });
    }).then(function () {
      stats.restLoaded = performance.now() - started;
      bar.style.width = '100%';
      cover.classList.add('done');
    }).catch(function (e) {
      stats.errors.push(String(e));
      show('Some pictures could not be loaded; check the connection and reload.');
    });
  }

  // Full screen, held in landscape, from the first tap (browsers allow it only from a gesture).
  function fullScreen() {
    var el = document.documentElement;
    if (document.fullscreenElement || !el.requestFullscreen) return;
    el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () {});
  }
  window.addEventListener('touchend', fullScreen, { once: true, capture: true });
  window.addEventListener('mouseup', fullScreen, { once: true, capture: true });

  // No browser gesture takes a drag: long-press menus, pinch zoom on older Safari, scrolling.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  // Settings are also copied to storage when the page goes away mid-way.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.sproutSave) Module.sproutSave();
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (e) { stats.errors.push('offline: ' + e); });
  }

  script('core.js').then(function () { return script('sprout.js'); }).catch(function (e) {
    stats.errors.push(String(e));
    show('Sprout could not be loaded: ' + e.message);
  });
})();
