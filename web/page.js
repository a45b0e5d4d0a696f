// The page around the game: checks that this browser can run it, shows the loading picture and
// the grown-up's messages, configures emscripten's Module and starts the game, and keeps the
// game offline-ready through the service worker (sw.js).
//
// Written in plain old JavaScript on purpose: the one browser that most needs the "cannot run
// here" message is the old one that would not even parse newer syntax.
(function () {
  'use strict';

  // The page's own texts in English, shown when nothing else loads; the catalogues under lang/
  // (the game's own, keys under "web.") replace them in the family's language.
  var ENGLISH = {
    'web.loading': 'Loading\u2026',
    'web.no_webassembly': 'This browser cannot run the game: it has no WebAssembly. Please open it in another browser or update this one.',
    'web.no_storage': 'This browser cannot keep saves here, so looks and photos are lost when the page closes.',
    'web.version': 'Version {0}',
    'web.update_ready': 'A new version is ready. It starts the next time the game opens.',
    'web.failed': 'The game could not start. Please reload the page.'
  };

  // Options a link may pass to the game (?ads=test&scene=...), each checked before it becomes
  // one argument: a link from elsewhere cannot point the game at another promotion server or
  // slip in other options.
  var URL_OPTIONS = {
    'ads': /^[a-z]+$/,
    'scene': /^[A-Za-z0-9_.-]+$/,
    'character': /^[0-9]+$/,
    'log': /^(on|off)$/,
    'seed': /^[0-9]+$/,
    'promotion-url': 'loopback'
  };

  var root = document.documentElement;
  var texts = ENGLISH;
  var shownMessage = null;
  var loadingHidden = false;
  var started = false;

  function byId(id) {
    return document.getElementById(id);
  }

  function t(key, arg) {
    var s = Object.prototype.hasOwnProperty.call(texts, key) ? texts[key] : ENGLISH[key];
    return String(s).replace('{0}', arg === undefined ? '' : String(arg));
  }

  function showVersion() {
    var v = root.getAttribute('data-version');
    var b = root.getAttribute('data-build');
    var label = byId('version');
    if (label) label.textContent = t('web.version', b ? v + ' (' + b + ')' : v);
  }

  // A message for the grown-up; `onPlay`, when given, shows a play button that dismisses it.
  function showMessage(key, onPlay) {
    shownMessage = key;
    byId('message-text').textContent = t(key);
    var play = byId('message-play');
    play.hidden = !onPlay;
    play.onclick = onPlay ? function () {
      byId('message').hidden = true;
      shownMessage = null;
      onPlay();
    } : null;
    byId('message').hidden = false;
  }

  // --- Language -------------------------------------------------------------------------

  function pickLanguage(available) {
    var wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en'];
    var i, j, tag, primary;
    for (i = 0; i < wanted.length; i++) {
      tag = String(wanted[i]).toLowerCase();
      for (j = 0; j < available.length; j++) if (available[j].toLowerCase() === tag) return available[j];
      // Chinese written in simplified characters goes by region in most browsers' tags.
      if (/^zh(-(cn|sg|my))?$/.test(tag) || /^zh-hans/.test(tag)) {
        for (j = 0; j < available.length; j++) if (/^zh-hans$/i.test(available[j])) return available[j];
      }
      primary = tag.split('-')[0];
      for (j = 0; j < available.length; j++) {
        if (available[j].toLowerCase().split('-')[0] === primary && primary !== 'zh') return available[j];
      }
    }
    return 'en';
  }

  function loadTexts() {
    var available = (root.getAttribute('data-languages') || '').split(/\s+/).filter(Boolean);
    var code = pickLanguage(available);
    root.setAttribute('lang', code);
    if (code === 'en' || available.indexOf(code) < 0) return;
    var xhr = new XMLHttpRequest();
    xhr.open('GET', 'lang/' + code + '.json');
    xhr.onload = function () {
      if (xhr.status !== 200) return;
      try {
        var catalogue = JSON.parse(xhr.responseText);
        var merged = {};
        for (var k in ENGLISH) if (Object.prototype.hasOwnProperty.call(ENGLISH, k)) {
          merged[k] = typeof catalogue[k] === 'string' ? catalogue[k] : ENGLISH[k];
        }
        texts = merged;
        if (code === 'ar') root.setAttribute('dir', 'rtl');
        showVersion();
        if (shownMessage) byId('message-text').textContent = t(shownMessage);
      } catch (e) {
        // A broken catalogue leaves the English texts in place.
      }
    };
    xhr.send();
  }

  // --- What this browser can do ---------------------------------------------------------

  function hasWebAssembly() {
    try {
      if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return false;
      // The smallest valid module: a browser that disabled WebAssembly rejects even this.
      var header = new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
      return WebAssembly.validate(header) && new WebAssembly.Module(header) instanceof WebAssembly.Module;
    } catch (e) {
      return false;
    }
  }

  // Whether IndexedDB opens here (private windows and blocked site data refuse it).
  function probeStorage(done) {
    var finished = false;
    function finish(ok) {
      if (finished) return;
      finished = true;
      done(ok);
    }
    try {
      if (!window.indexedDB) return finish(false);
      var request = window.indexedDB.open('tresselle-probe', 1);
      request.onsuccess = function () {
        try {
          request.result.close();
          window.indexedDB.deleteDatabase('tresselle-probe');
        } catch (e) { /* the answer is already known */ }
        finish(true);
      };
      request.onerror = function (event) {
        if (event && event.preventDefault) event.preventDefault();
        finish(false);
      };
      request.onblocked = function () { finish(true); };
      // Some browsers never answer in a private window: treat silence as no storage.
      setTimeout(function () { finish(false); }, 4000);
    } catch (e) {
      finish(false);
    }
  }

  // --- The game -------------------------------------------------------------------------

  function isLoopbackUrl(text) {
    var a = document.createElement('a');
    a.href = text;
    var host = a.hostname.replace(/^\[|\]$/g, '');
    return /^https?:$/.test(a.protocol) &&
      (a.host === location.host || host === '127.0.0.1' || host === 'localhost' || host === '::1');
  }

  function argumentsFromQuery() {
    var args = [];
    var query = location.search.replace(/^\?/, '');
    if (!query) return args;
    var pairs = query.split('&');
    for (var i = 0; i < pairs.length; i++) {
      var eq = pairs[i].indexOf('=');
      var name, value;
      try {
        name = decodeURIComponent(eq < 0 ? pairs[i] : pairs[i].slice(0, eq));
        value = eq < 0 ? '' : decodeURIComponent(pairs[i].slice(eq + 1).replace(/\+/g, ' '));
      } catch (e) {
        continue;
      }
      var rule = Object.prototype.hasOwnProperty.call(URL_OPTIONS, name) ? URL_OPTIONS[name] : null;
      if (!rule) continue;
      var ok = rule === 'loopback' ? isLoopbackUrl(value) : rule.test(value);
      if (ok) args.push('--' + name, value);
      else console.warn('tresselle: ignored the page option ' + name);
    }
    return args;
  }

  function hideLoading() {
    if (loadingHidden) return;
    loadingHidden = true;
    var loading = byId('loading');
    loading.className = 'done';
    setTimeout(function () { loading.style.display = 'none'; }, 400);
  }

  function setProgress(text) {
    // emscripten reports the data file's download as "... (done/total)".
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    var bar = byId('progress');
    if (!m) return;
    bar.className = 'shown';
    bar.firstChild.style.width = Math.min(100, (100 * Number(m[1])) / Math.max(1, Number(m[2]))) + '%';
  }

  function startGame() {
    if (started) return;
    started = true;
    var canvas = byId('canvas');
    // A lost WebGL context would leave a dead canvas; the browser restores it if asked to.
    canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); }, false);
    window.Module = {
      canvas: canvas,
      arguments: argumentsFromQuery(),
      preRun: [],
      postRun: [],
      locateFile: function (path) { return path; },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      setStatus: setProgress,
      // The game calls this once its first frame is on the canvas.
      tresselleFirstFrame: hideLoading,
      onRuntimeInitialized: function () {
        // Should the game never say so, the loading picture still goes once it runs.
        setTimeout(hideLoading, 1500);
        // The offline copy is fetched once the game has started and shown its menu, so that
        // it never competes with the game's own first download.
        setTimeout(keepOfflineReady, 5000);
      },
      onAbort: function () {
        hideLoading();
        showMessage('web.failed');
      }
    };
    var script = document.createElement('script');
    script.src = 'tresselle.js';
    script.async = true;
    script.onerror = function () {
      hideLoading();
      showMessage('web.failed');
    };
    document.body.appendChild(script);
  }

  // --- Offline --------------------------------------------------------------------------

  // The service worker is registered a little after the game runs: its first download of the
  // files (mostly answered from the HTTP cache, by validators) then never competes with the
  // game's own.
  function keepOfflineReady() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      // A game left open for long still learns of a new version (installed in the background,
      // taken at the next start): when the page comes back into view, and every hour.
      function check() {
        registration.update().catch(function () { /* offline: next time */ });
      }
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'visible') check();
      });
      setInterval(check, 3600 * 1000);
      registration.addEventListener('updatefound', function () {
        var next = registration.installing;
        if (!next || !navigator.serviceWorker.controller) return;
        next.addEventListener('statechange', function () {
          // Taken at the next start, never in the middle of play.
          if (next.state === 'installed') console.log('tresselle: ' + t('web.update_ready'));
        });
      });
    }, function (e) {
      console.warn('tresselle: no offline copy: ' + e);
    });
  }

  // At start, before anything of the game runs: a new version that finished downloading while
  // the game was open last time takes over now, and the page starts again on it.
  function takeWaitingUpdate(done) {
    if (!('serviceWorker' in navigator) || !navigator.serviceWorker.getRegistration) return done(false);
    var settled = false;
    function settle(reloading) {
      if (settled) return;
      settled = true;
      done(reloading);
    }
    setTimeout(function () { settle(false); }, 3000);
    navigator.serviceWorker.getRegistration().then(function (registration) {
      if (!registration || !registration.waiting || !navigator.serviceWorker.controller) return settle(false);
      navigator.serviceWorker.addEventListener('controllerchange', function () {
        settle(true);
        location.reload();
      });
      registration.waiting.postMessage({ type: 'take-over' });
    }, function () { settle(false); });
  }

  // --- The page as a surface for one finger ----------------------------------------------

  function stop(e) {
    if (e.cancelable) e.preventDefault();
  }

  function guardTouchSurface() {
    var names = ['contextmenu', 'dragstart', 'selectstart', 'gesturestart', 'gesturechange', 'gestureend', 'dblclick'];
    for (var i = 0; i < names.length; i++) document.addEventListener(names[i], stop, false);
    var passiveNo = false;
    try {
      var options = Object.defineProperty({}, 'passive', { get: function () { passiveNo = { passive: false }; return false; } });
      window.addEventListener('tre-probe', null, options);
      window.removeEventListener('tre-probe', null, options);
    } catch (e) { /* an old browser: plain listeners */ }
    // No scrolling, rubber-banding or pull-to-refresh where CSS alone does not stop them.
    document.addEventListener('touchmove', stop, passiveNo || false);
  }

  // --- Start ------------------------------------------------------------------------------

  guardTouchSurface();
  showVersion();
  loadTexts();
  if (!hasWebAssembly()) {
    hideLoading();
    showMessage('web.no_webassembly');
    return;
  }
  var pending = 2;
  var storageOk = true;
  var reloading = false;
  function ready() {
    if (--pending > 0 || reloading) return;
    if (storageOk) startGame();
    else showMessage('web.no_storage', startGame);
  }
  probeStorage(function (ok) { storageOk = ok; ready(); });
  takeWaitingUpdate(function (r) { reloading = r; ready(); });
})();
