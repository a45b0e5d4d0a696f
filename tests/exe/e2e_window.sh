#!/usr/bin/env bash
# The real binary in a real X window on a private Xvfb server: two mouse clicks on the check
# button are logged and stored in the preferences file, and Escape ends the run normally. It runs
# twice: as a player starts it, where a display without hardware OpenGL (as Xvfb is) gets the
# window drawn by the game's own rasteriser, and with the window drawn through OpenGL.
set -euo pipefail
exe="$1"

fail() {
  echo "e2e_window: $*" >&2
  exit 1
}

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null ||
    fail "$tool is not installed (scripts/bootstrap.sh installs what this test needs)"
done

tmp=$(mktemp -d)
# shellcheck source-path=SCRIPTDIR source=lib/xvfb.sh
source "$(dirname "$0")/lib/xvfb.sh"
start_xvfb

# The sanitizer build's tests name what to preload into the game (tests/CMakeLists.txt).
game=("$exe")
if [ -n "${TRE_SANITIZER_PRELOAD:-}" ]; then game=(env "LD_PRELOAD=$TRE_SANITIZER_PRELOAD" "$exe"); fi

# play NAME RENDERER [ENV...]: one run with --renderer RENDERER (and ENV), its data and log in
# $tmp/NAME.
play() {
  local name="$1" renderer="$2" data="$tmp/$1/data" log="$tmp/$1/log"
  shift 2
  mkdir -p "$tmp/$name"
  env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$@" timeout 60 "${game[@]}" --scene 100 --window 540x960 \
    --renderer "$renderer" --data-dir "$data" --log on 2>"$log" &
  game_pid=$!

  local wid
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tresselle$' | head -n1) || true
  [ -n "$wid" ] || { cat "$log" >&2; fail "$name: the game window did not appear"; }
  # Let the first frames build the scene before the clicks arrive.
  sleep 1

  eval "$(xdotool getwindowgeometry --shell "$wid")"
  local x=$((WIDTH / 2)) y=$((HEIGHT / 2))
  for _ in 1 2; do
    xdotool mousemove --window "$wid" "$x" "$y" click 1
    sleep 0.3
  done
  xdotool key --window "$wid" Escape

  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" = 0 ] || { cat "$log" >&2; fail "$name: the game did not end normally after Escape (exit $status)"; }

  local clicks
  clicks=$(grep -c "CHECK: button clicked" "$log" || true)
  [ "$clicks" = 2 ] || { cat "$log" >&2; fail "$name: expected 2 logged clicks, found $clicks"; }
  grep -qF "CHECK: button clicked 2" "$log" || fail "$name: the second click was not logged as click 2"

  local prefs="$data/preferences.json"
  [ -s "$prefs" ] || fail "$name: no preferences file at $prefs"
  python3 - "$prefs" <<'PY' || fail "$name: the preferences file does not hold checkButtonClicks 2"
import json, sys
stored = json.load(open(sys.argv[1]))["entries"].get("checkButtonClicks")
if stored != {"type": "int", "value": 2}:
    sys.exit(f"checkButtonClicks is {stored}")
PY
}

own="RENDER: the window is drawn by our own rasteriser"
play auto auto
grep -qF "$own" "$tmp/auto/log" ||
  fail "auto: on a display without hardware OpenGL the window was not drawn by the game's rasteriser"
play gpu gpu
if grep -qF "$own" "$tmp/gpu/log"; then fail "gpu: the window was drawn by the game's rasteriser, not through OpenGL"; fi

# A display that claims direct rendering (DRI3) yet hands out software OpenGL, as a virtual
# machine without 3D does: the game finds out from OpenGL itself and draws the window on its own.
if [ -z "${TRE_SANITIZER_PRELOAD:-}" ] && command -v cc >/dev/null; then
  cat >"$tmp/claim_dri3.c" <<'C'
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <string.h>
Bool XQueryExtension(Display *d, const char *name, int *opcode, int *event, int *error) {
    Bool (*real)(Display *, const char *, int *, int *, int *) = dlsym(RTLD_NEXT, "XQueryExtension");
    if (strcmp(name, "DRI3") == 0) {
        *opcode = 200, *event = 0, *error = 0;
        return True;
    }
    return real(d, name, opcode, event, error);
}
C
  cc -shared -fPIC "$tmp/claim_dri3.c" -o "$tmp/claim_dri3.so" -ldl || fail "cannot build the DRI3 shim"
  play claimed auto "LD_PRELOAD=$tmp/claim_dri3.so"
  grep -qF "RENDER: OpenGL here draws in software" "$tmp/claimed/log" ||
    fail "claimed: software OpenGL behind a DRI3 display was not noticed"
  grep -qF "$own" "$tmp/claimed/log" || fail "claimed: the window was not drawn by the game's rasteriser"
fi
echo "window run ok"
