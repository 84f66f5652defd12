// The page around the program. It fetches the program and the first package (fonts and what the
// intro and home page show) side by side, the bar moving by the bytes that came, over the game's
// own picture; starts the program; then loads the other pictures and the voices while the intro
// plays, taps held back until they are there. Also full screen on the first tap, the on-screen
// keyboard for a typed name, the offline worker, and the figures the check and the benchmark read
// (window.sproutStats).
(function () {
  'use strict';
  var started = performance.now();
  var sizes = window.sproutSizes || {};
  var bar = document.querySelector('#bar > div');
  var cover = document.getElementById('loading');
  var message = document.getElementById('message');
  var typing = document.getElementById('typing');
  var stats = window.sproutStats = {
    firstFrame: 0, restLoaded: 0, frames: [], intervals: [], lastAt: 0, errors: [], bar: []
  };
  var keep = 20000;  // frame figures kept for the benchmark

  function show(text) {
    message.textContent = text;
    message.style.display = 'block';
  }
  function fail(e) {
    stats.errors.push(String(e));
    show('Sprout could not be loaded; check the connection and reload. ' + (e && e.message ? e.message : e));
  }

  // The bar: bytes received of the bytes this stage needs (the pack step wrote the sizes; a
  // compressing server's own length would be of other bytes).
  var stage = { got: 0, total: 1 };
  function setStage(files) {
    stage = { got: 0, total: files.reduce(function (n, f) { return n + (sizes[f] || 0); }, 0) || 1 };
    drawBar();
  }
  function drawBar() {
    var part = Math.min(1, stage.got / stage.total);
    bar.style.width = (2 + 98 * part).toFixed(1) + '%';
    if (stats.bar.length < 500) stats.bar.push([Math.round(performance.now() - started), +part.toFixed(3)]);
  }

  // A fetch whose body moves the bar as it streams in.
  function counted(url, type) {
    return fetch(url).then(function (res) {
      if (!res.ok) throw new Error(url + ': ' + res.status);
      var reader = res.body.getReader();
      var body = new ReadableStream({
        pull: function (out) {
          return reader.read().then(function (r) {
            if (r.done) return out.close();
            stage.got += r.value.length;
            drawBar();
            out.enqueue(r.value);
          });
        }
      });
      return new Response(body, { headers: { 'Content-Type': type } });
    });
  }

  function script(src) {
    return new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = src;
      s.async = false;
      s.onload = resolve;
      s.onerror = function () { reject(new Error('cannot load ' + src)); };
      document.body.appendChild(s);
    });
  }

  // ?scene=NAME starts at that scene (the benchmark opens each one so); the app starts one
  // behind the parents' gate at home instead.
  var args = ['--data-dir', '/sprout', '--content-dir', '/content'];
  var wanted = new URLSearchParams(location.search).get('scene');
  if (wanted && /^[A-Za-z]{1,40}$/.test(wanted)) args.push('--scene', wanted);

  // A game opened straight by its name needs its own pictures from the start: everything loads
  // before the program starts.
  var later = !wanted || wanted === 'Intro' || wanted === 'HomePage';
  var before = later ? ['first.data'] : ['first.data', 'rest.data'];

  // The program compiles while it downloads.
  setStage(['sprout.wasm'].concat(before));
  var wasmResponse = counted('sprout.wasm', 'application/wasm');
  var compiled = WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(wasmResponse)
    : wasmResponse.then(function (r) { return r.arrayBuffer(); }).then(function (b) { return WebAssembly.compile(b); });
  compiled.catch(fail);
  var packages = {};

  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    setStatus: function () {},
    instantiateWasm: function (imports, done) {
      compiled.then(function (m) {
        return WebAssembly.instantiate(m, imports).then(function (instance) { done(instance, m); });
      }).catch(fail);
      return {};
    },
    // The packages' loaders take the bytes the page fetched.
    getPreloadedPackage: function (name) {
      var key = name.split('/').pop();
      var buf = packages[key] || null;
      delete packages[key];
      return buf;
    },
    onAbort: function (what) {
      stats.errors.push(String(what));
      show('Sprout stopped: ' + what);
    },
    sproutFrameDone: function (ms) {
      var now = performance.now();
      if (!stats.firstFrame) {
        stats.firstFrame = now - started;
        // What came over the line for it (compressed where the server compresses).
        stats.firstBytes = performance.getEntries().reduce(function (n, e) { return n + (e.transferSize || 0); }, 0);
        cover.classList.add('running');
        if (later) loadRest();
        else done();
      }
      if (stats.frames.length < keep) {
        stats.frames.push(ms);
        if (stats.lastAt) stats.intervals.push(now - stats.lastAt);
      }
      stats.lastAt = now;
    },
    // The program asks for typed text (a child's name): the hidden field takes the focus, which
    // brings up the on-screen keyboard.
    sproutTyping: function (on) {
      typingWanted = on;
      if (on) typing.focus({ preventScroll: true });
      else typing.blur();
    }
  };

  function fetchPackage(name) {
    return counted(name, 'application/octet-stream')
      .then(function (r) { return r.arrayBuffer(); })
      .then(function (buf) { packages[name] = buf; });
  }

  Promise.all(before.map(fetchPackage))
    .then(function () {
      var scripts = before.map(function (p) { return p.replace('.data', '.js'); }).concat(['sprout.js']);
      return Promise.all(scripts.map(script));
    })
    .then(function () { if (!later) stats.restLoaded = performance.now() - started; })
    .catch(fail);

  // The other pictures and the voices, after the first frame.
  function loadRest() {
    setStage(['rest.data']);
    fetchPackage('rest.data').then(function () { return script('rest.js'); }).then(function () {
      stats.restLoaded = performance.now() - started;
      done();
    }).catch(function (e) {
      stats.errors.push(String(e));
      show('Some pictures could not be loaded; check the connection and reload.');
    });
  }

  function done() {
    stage.got = stage.total;
    drawBar();
    cover.classList.add('done');
    offline();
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

  // In full screen Chromium takes part of the canvas as a place without blocking touch listeners
  // (the program's own are on the canvas): a finger that lands there starts a touch the page
  // cannot cancel, and the browser sends its moves only to a page that listens to them without
  // blocking. So the page listens, passively, to every move: the program's listeners then get the
  // whole drag wherever the finger starts. Scrolling and zooming stay off by touch-action.
  document.addEventListener('touchmove', function () {}, { passive: true });

  // No browser gesture takes a drag: long-press menus, pinch zoom on older Safari, double tap.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  // Typed text goes to the program as text; Backspace and Enter as keys. Keys from the field go
  // no further, so the program's own key handlers do not see them twice.
  var typingWanted = false;
  function typeText(text) {
    if (!text || !Module._sprout_type_text) return;
    var n = Module.lengthBytesUTF8(text) + 1, p = Module._malloc(n);
    Module.stringToUTF8(text, p, n);
    Module._sprout_type_text(p);
    Module._free(p);
  }
  function typeKey(name) { if (Module._sprout_type_key) Module._sprout_type_key(name === 'Enter' ? 1 : 0); }
  function takeTyped(e) {
    if (e && e.isComposing) return;
    var text = typing.value;
    typing.value = '';
    typeText(text);
  }
  typing.addEventListener('input', takeTyped);
  typing.addEventListener('compositionend', function () { takeTyped(null); });
  typing.addEventListener('beforeinput', function (e) {
    if (e.isComposing) return;
    if (e.inputType === 'deleteContentBackward' && !typing.value) { e.preventDefault(); typeKey('Backspace'); }
    if (e.inputType === 'insertLineBreak') { e.preventDefault(); typeKey('Enter'); }
  });
  ['keydown', 'keyup', 'keypress'].forEach(function (k) {
    typing.addEventListener(k, function (e) {
      e.stopPropagation();
      if (k === 'keydown' && !e.isComposing && (e.key === 'Backspace' || e.key === 'Enter') && !typing.value) {
        e.preventDefault();
        typeKey(e.key);
      }
    });
  });
  // A focus outside a tap may not bring the keyboard up (Safari): the next tap does.
  window.addEventListener('touchend', function () {
    if (typingWanted && document.activeElement !== typing) typing.focus({ preventScroll: true });
  }, { capture: true });

  // Settings are also copied to storage when the page goes away mid-way.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.sproutSave) Module.sproutSave();
  });

  // The offline worker copies the whole site: only once the first visit has what it needs, so
  // that the copy does not share the line with the first download.
  function offline() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch(function (e) { stats.errors.push('offline: ' + e); });
  }
})();
