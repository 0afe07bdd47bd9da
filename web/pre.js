// Runs inside the generated boltfall.js before the runtime starts (linked with --pre-js). The page
// (index.html) makes `Module` first, with `arguments` from the address and a `page` object
// (status, errors, the finished report); this adds what the game's side (BrowserPage.cpp) calls.

// Saves and preferences live in /data, an IndexedDB file system: read in before main runs, written
// back after every committed write.
var DATA_DIR = '/data';

Module.boltfallPage = (function () {
  var syncing = false;   // a write-back under way
  var again = false;     // another commit came in meanwhile
  var failed = false;
  var page = Module.page || {};

  function persist() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) {
        failed = true;
        var message = 'boltfall: saving to the browser\'s storage failed (' + (error.message || error.errno || error) +
          '); progress since the last save may be lost on reload';
        console.error(message);
        if (page.notice) page.notice(message);
      } else if (failed) {
        failed = false;
        if (page.notice) page.notice('');
      }
      if (again) {
        again = false;
        persist();
      }
    });
  }

  // One element whose padding is the safe-area insets, read back in CSS pixels.
  var probe = null;
  var pixelRatio = 1;
  function inset(side) {
    if (!probe) probe = document.getElementById('safe-area');
    if (!probe) return 0;
    var value = parseFloat(getComputedStyle(probe)['padding-' + side]) || 0;
    return value * pixelRatio;
  }

  // The canvas covers the visual viewport; its drawing buffer has that many device pixels, up to
  // `maxRatio` per CSS pixel.
  function fitCanvas(maxRatio) {
    var canvas = Module.canvas;
    var viewport = window.visualViewport;
    var width = viewport ? viewport.width : window.innerWidth;
    var height = viewport ? viewport.height : window.innerHeight;
    pixelRatio = Math.min(window.devicePixelRatio || 1, maxRatio);
    var pixelWidth = Math.max(1, Math.round(width * pixelRatio));
    var pixelHeight = Math.max(1, Math.round(height * pixelRatio));
    if (canvas.width !== pixelWidth || canvas.height !== pixelHeight) {
      canvas.width = pixelWidth;
      canvas.height = pixelHeight;
    }
  }

  return {
    persist: persist,
    // Whether a write-back is under way or queued (the tests wait for it before a reload).
    persisting: function () { return syncing || again; },
    inset: inset,
    fitCanvas: fitCanvas,
    started: function () { if (page.started) page.started(); },
    // Milliseconds from the navigation to the first frame the game drew (for the benchmark).
    firstFrameAt: null,
    firstFrame: function () { Module.boltfallPage.firstFrameAt = performance.now(); },
    // Bytes of the WebAssembly memory (it only grows).
    memoryBytes: function () { return wasmMemory.buffer.byteLength; },
    finished: function (report) {
      console.log('boltfall-report ' + report);
      document.title = 'boltfall: done';
      if (page.finished) page.finished(JSON.parse(report));
    },
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(DATA_DIR);
  FS.mount(IDBFS, {}, DATA_DIR);
  addRunDependency('boltfall-storage');
  FS.syncfs(true, function (error) {
    if (error) {
      var message = 'boltfall: the saved game could not be read from the browser\'s storage (' +
        (error.message || error.errno || error) + '); starting without it';
      console.error(message);
      if (Module.page && Module.page.notice) Module.page.notice(message);
    }
    removeRunDependency('boltfall-storage');
  });
});

// Browsers start sound only after a gesture: resume SDL's audio context on the first touch, click
// or key (touchend, not touchstart, counts as a gesture).
(function () {
  function resume() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (name) {
    window.addEventListener(name, resume, { capture: true, passive: true });
  });
})();
