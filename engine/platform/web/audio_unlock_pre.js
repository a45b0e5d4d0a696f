// Browsers keep a page's sound off until the person touches it. SDL's audio output (its
// AudioContext, Module.SDL2.audioContext, made when the game opens the sound device) is resumed
// on the first gesture that counts as one: pointerdown (mouse and pen), pointerup and touchend
// (a finger; touchstart does not count), a key. It is tried on every such gesture until the
// context runs, and again when the page comes back, since some browsers suspend it while hidden.
(function () {
  var events = ['pointerdown', 'pointerup', 'touchend', 'keydown', 'click'];
  function context() {
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  }
  function resume() {
    var ctx = context();
    if (!ctx || ctx.state === 'running' || ctx.state === 'closed') return;
    try {
      var p = ctx.resume();
      if (p && typeof p.catch === 'function') p.catch(function () {});
    } catch (e) {}
  }
  function onGesture() {
    resume();
    var ctx = context();
    if (ctx && ctx.state === 'running') {
      events.forEach(function (name) { window.removeEventListener(name, onGesture, true); });
      Module['tresselleAudioUnlocked'] = true;
    }
  }
  events.forEach(function (name) { window.addEventListener(name, onGesture, true); });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState !== 'visible') return;
    var ctx = context();
    // Only resumed here once a gesture has unlocked it; before that a resume is refused anyway.
    if (Module['tresselleAudioUnlocked'] && ctx && ctx.state !== 'running') resume();
  });
})();
