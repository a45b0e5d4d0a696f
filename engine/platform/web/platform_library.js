// The browser side of the web build's platform services (linked with --js-library). The C++
// side is in engine/platform: files.cpp (write-back of the data folder), web_transfer_fetch.cpp
// (fetch), external_link.cpp (new tabs), share_sheet_web.cpp (Web Share, download, clipboard).
// Results of asynchronous work come back through the functions the C++ side exports
// (tre_web_fetch_reserve, tre_web_fetch_finish, tre_web_share_done); the browser runs them on
// the page's one thread, between frames.
mergeInto(LibraryManager.library, {
  // The data folder changed (a file written, renamed or removed): write it back soon.
  // Always linked, so it also brings in what SDL's audio backend calls from its inline
  // JavaScript: SDL is built from source here rather than as emscripten's port, whose library
  // entry would otherwise pull these two in.
  tre_storage_changed__deps: ['$FS', '$IDBFS', '$ENV', '$autoResumeAudioContext', '$dynCall'],
  tre_storage_changed: function (pathPtr) {
    var s = Module['tresselleStorage'];
    if (s) s.changed(pathPtr ? UTF8ToString(pathPtr) : '');
  },

  // main has opened the data folder: from now on a hidden page pauses the game.
  tre_storage_game_started: function () {
    var s = Module['tresselleStorage'];
    if (s) s.gameStarted = true;
  },

  // A checked http(s) link in a new tab, without a way back to this page.
  tre_web_open_link: function (urlPtr) {
    var url = UTF8ToString(urlPtr);
    try {
      window.open(url, '_blank', 'noopener,noreferrer');
      return 1;
    } catch (e) {
      console.warn('Tresselle: the link could not be opened: ' + e);
      return 0;
    }
  },

  tre_web_online: function () {
    return typeof navigator === 'undefined' || navigator.onLine !== false ? 1 : 0;
  },

  // GET of `url` with the limits of engine::WebLimits. Outcomes passed to tre_web_fetch_finish:
  // 0 a body arrived, 1 no answer (refused, unreachable, or the server does not allow this
  // page's origin), 2 no answer in time, 3 stalled, 4 took too long in all, 5 too large,
  // 7 redirected to another server.
  tre_web_fetch_start: function (id, urlPtr, maxBytes, answerMs, stallMs, totalMs) {
    var url = UTF8ToString(urlPtr);
    var all = Module['tresselleFetches'] || (Module['tresselleFetches'] = {});
    var ctrl = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var entry = { finished: false, cancelled: false, ctrl: ctrl, answerTimer: null, stallTimer: null, totalTimer: null, reader: null };
    all[id] = entry;

    function stopTimers() {
      clearTimeout(entry.answerTimer);
      clearTimeout(entry.stallTimer);
      clearTimeout(entry.totalTimer);
    }
    function finish(outcome, status, chunks, length) {
      if (entry.finished) return;
      entry.finished = true;
      stopTimers();
      delete all[id];
      if (outcome !== 0) {
        if (entry.reader) { try { entry.reader.cancel(); } catch (e) {} }
        if (ctrl) { try { ctrl.abort(); } catch (e) {} }
      }
      if (entry.cancelled) return;
      if (outcome === 0 && length > 0) {
        var ptr = Module['_tre_web_fetch_reserve'](id, length);
        if (!ptr) return;  // the request is gone
        var at = ptr;
        for (var i = 0; i < chunks.length; i++) {
          HEAPU8.set(chunks[i], at);
          at += chunks[i].length;
        }
      }
      Module['_tre_web_fetch_finish'](id, outcome, status | 0);
    }
    entry.finish = finish;
    function armStall() {
      clearTimeout(entry.stallTimer);
      entry.stallTimer = setTimeout(function () { finish(3, 0); }, stallMs);
    }

    entry.answerTimer = setTimeout(function () { finish(2, 0); }, answerMs);
    entry.totalTimer = setTimeout(function () { finish(4, 0); }, totalMs);
    var options = {
      method: 'GET',
      mode: 'cors',
      credentials: 'omit',
      cache: 'no-cache',
      redirect: 'follow',
      referrerPolicy: 'no-referrer',
    };
    if (ctrl) options.signal = ctrl.signal;
    var started;
    try {
      started = fetch(url, options);
    } catch (e) {
      setTimeout(function () { finish(1, 0); }, 0);
      return;
    }
    started.then(function (response) {
      if (entry.finished) return;
      clearTimeout(entry.answerTimer);
      // Redirects may move things within the server the game was pointed at, never to another
      // server (nor from https down to http): the answer must come from the first origin.
      if (response.url) {
        var sameOrigin = false;
        try { sameOrigin = new URL(response.url).origin === new URL(url).origin; } catch (e) {}
        if (!sameOrigin) return finish(7, 0);
      }
      var declared = Number(response.headers.get('content-length'));
      if (declared > maxBytes) return finish(5, response.status);
      var chunks = [];
      var length = 0;
      armStall();
      if (response.body && typeof response.body.getReader === 'function') {
        var reader = response.body.getReader();
        entry.reader = reader;
        var pump = function () {
          return reader.read().then(function (part) {
            if (entry.finished) return;
            if (part.done) return finish(0, response.status, chunks, length);
            length += part.value.length;
            if (length > maxBytes) return finish(5, response.status);
            chunks.push(part.value);
            armStall();
            return pump();
          });
        };
        return pump();
      }
      return response.arrayBuffer().then(function (buffer) {
        if (entry.finished) return;
        if (buffer.byteLength > maxBytes) return finish(5, response.status);
        finish(0, response.status, [new Uint8Array(buffer)], buffer.byteLength);
      });
    }).catch(function () {
      finish(1, 0);
    });
  },

  // The C++ request is gone: nothing is reported any more, the transfer is dropped.
  tre_web_fetch_abort: function (id) {
    var all = Module['tresselleFetches'];
    var entry = all && all[id];
    if (!entry) return;
    entry.cancelled = true;
    entry.finish(6, 0);
  },

  // The share sheet. Outcomes passed to tre_web_share_done: 1 shared through the browser's
  // share sheet, 2 the picture offered as a download, 3 text and link put on the clipboard,
  // -1 the person closed the share sheet, -2 the browser refused (no clipboard access),
  // -3 this browser can neither share nor copy.
  tre_web_share: function (id, subjectPtr, textPtr, linkPtr, dataPtr, dataLength, namePtr) {
    var subject = UTF8ToString(subjectPtr);
    var text = UTF8ToString(textPtr);
    var link = UTF8ToString(linkPtr);
    var name = UTF8ToString(namePtr) || 'photo.png';
    var message = link ? (text ? text + '\n' + link : link) : text;
    function done(outcome) {
      setTimeout(function () { Module['_tre_web_share_done'](id, outcome); }, 0);
    }
    function toClipboard() {
      if (navigator.clipboard && typeof navigator.clipboard.writeText === 'function') {
        navigator.clipboard.writeText(message).then(function () { done(3); }, function () { done(-2); });
      } else {
        done(-3);
      }
    }
    if (dataLength > 0) {
      // Copied now: the game's buffer is only valid during this call.
      var bytes = HEAPU8.slice(dataPtr, dataPtr + dataLength);
      var blob = new Blob([bytes], { type: 'image/png' });
      var file = null;
      try { file = new File([blob], name, { type: 'image/png' }); } catch (e) {}
      var download = function () {
        var href = URL.createObjectURL(blob);
        var a = document.createElement('a');
        a.href = href;
        a.download = name;
        a.rel = 'noopener';
        a.style.display = 'none';
        document.body.appendChild(a);
        a.click();
        setTimeout(function () { URL.revokeObjectURL(href); a.remove(); }, 60000);
        done(2);
      };
      var canShareFile = false;
      try {
        canShareFile = !!(file && navigator.share && navigator.canShare && navigator.canShare({ files: [file] }));
      } catch (e) {}
      if (!canShareFile) { download(); return; }
      navigator.share({ files: [file], title: subject, text: message }).then(function () { done(1); }, function (e) {
        if (e && e.name === 'AbortError') done(-1);
        else download();
      });
      return;
    }
    if (navigator.share) {
      var data = { title: subject, text: text };
      if (link) data.url = link;
      navigator.share(data).then(function () { done(1); }, function (e) {
        if (e && e.name === 'AbortError') done(-1);
        else toClipboard();
      });
      return;
    }
    toClipboard();
  },
});
