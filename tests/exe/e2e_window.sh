#!/usr/bin/env bash
# The real binary in a real X window on a private Xvfb server: two mouse clicks on the check
# button are logged and stored in the preferences file, and Escape ends the run normally.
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
xvfb_pid=""
game_pid=""
cleanup() {
  # Every exit path, a failed check included, takes the game and the server down with it.
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -displayfd lets the server pick a free display number itself, so parallel runs never race
# for one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
  sleep 0.1
done
[ -s "$tmp/display" ] || fail "Xvfb did not report a display within 10 s"
export DISPLAY=":$(head -n1 "$tmp/display")"

# The sanitizer build's tests name what to preload into the game (tests/CMakeLists.txt).
game=("$exe")
if [ -n "${TRE_SANITIZER_PRELOAD:-}" ]; then game=(env "LD_PRELOAD=$TRE_SANITIZER_PRELOAD" "$exe"); fi
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 60 "${game[@]}" --scene 100 --window 540x960 \
  --data-dir "$tmp/data" --log on 2>"$tmp/log" &
game_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tresselle$' | head -n1) || true
[ -n "$wid" ] || { cat "$tmp/log" >&2; fail "the game window did not appear"; }
# Let the first frames build the scene before the clicks arrive.
sleep 1

eval "$(xdotool getwindowgeometry --shell "$wid")"
x=$((WIDTH / 2))
y=$((HEIGHT / 2))
for _ in 1 2; do
  xdotool mousemove --window "$wid" "$x" "$y" click 1
  sleep 0.3
done
xdotool key --window "$wid" Escape

status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" = 0 ] || { cat "$tmp/log" >&2; fail "the game did not end normally after Escape (exit $status)"; }

clicks=$(grep -c "CHECK: button clicked" "$tmp/log" || true)
[ "$clicks" = 2 ] || { cat "$tmp/log" >&2; fail "expected 2 logged clicks, found $clicks"; }
grep -qF "CHECK: button clicked 2" "$tmp/log" || fail "the second click was not logged as click 2"

prefs="$tmp/data/preferences.json"
[ -s "$prefs" ] || fail "no preferences file at $prefs"
python3 - "$prefs" <<'PY' || fail "the preferences file does not hold checkButtonClicks 2"
import json, sys
stored = json.load(open(sys.argv[1]))["entries"].get("checkButtonClicks")
if stored != {"type": "int", "value": 2}:
    sys.exit(f"checkButtonClicks is {stored}")
PY
echo "window run ok"
