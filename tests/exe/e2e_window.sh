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
# shellcheck source-path=SCRIPTDIR source=lib/xvfb.sh
source "$(dirname "$0")/lib/xvfb.sh"
start_xvfb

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
