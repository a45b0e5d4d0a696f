#!/usr/bin/env bash
# The game as a player starts it, in a real X window on a private Xvfb server, driven by the
# mouse only: no flags; the welcome pop-up answered; character 0 into the salon; home; the exit
# button and its yes. The process must end with 0 and leave a game record that decodes and her
# saved look. Also prints how long the loading picture and the menu took to appear and how
# much of one core the idle menu used.
set -euo pipefail
exe="$1"

fail() {
  echo "e2e_menu_window: $*" >&2
  [ -f "$tmp/log" ] && cat "$tmp/log" >&2
  exit 1
}

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

tmp=$(mktemp -d)
# shellcheck source-path=SCRIPTDIR source=lib/xvfb.sh
source "$(dirname "$0")/lib/xvfb.sh"
start_xvfb

# The sanitizer build's tests name what to preload into the game (tests/CMakeLists.txt).
game=("$exe")
if [ -n "${TRE_SANITIZER_PRELOAD:-}" ]; then game=(env "LD_PRELOAD=$TRE_SANITIZER_PRELOAD" "$exe"); fi
# Each log line is stamped with the seconds since the game was started.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 90 python3 -c '
import subprocess, sys, time
t0 = time.monotonic()
p = subprocess.Popen(sys.argv[1:], stderr=subprocess.PIPE, text=True)
for line in p.stderr:
    sys.stdout.write("%.3f %s" % (time.monotonic() - t0, line))
    sys.stdout.flush()
sys.exit(p.wait())
' "${game[@]}" --window 540x960 --data-dir "$tmp/data" --log on >"$tmp/log" 2>&1 &
game_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tresselle$' | head -n1) || true
[ -n "$wid" ] || fail "the game window did not appear"
for _ in $(seq 100); do grep -q "MENU: shown" "$tmp/log" && break; sleep 0.1; done
grep -q "MENU: shown" "$tmp/log" || fail "the menu did not appear"
sleep 1

# Window pixels are half the 1080 x 1920 reference layout.
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep "${3:-0.5}"; }

# The idle menu under the welcome pop-up: CPU time over 5 s of wall time.
gpid=$(pgrep -n -f -- "--data-dir $tmp/data") || fail "no game process"
cpu0=$(awk '{print $14 + $15}' "/proc/$gpid/stat")
sleep 5
cpu1=$(awk '{print $14 + $15}' "/proc/$gpid/stat")
hz=$(getconf CLK_TCK)

# Waits until the log holds `count` lines with `text` (a scene change ends with "fade in").
wait_for() {
  for _ in $(seq 300); do
    [ "$(grep -c "$1" "$tmp/log" || true)" -ge "$2" ] && { sleep 0.5; return 0; }
    sleep 0.1
  done
  fail "no ${2}th '$1' in the log"
}

click 145 491       # age 3
click 270 680 1     # submit
click 140 305       # character 0, into the salon
wait_for "fade in" 1
click 55 55         # home
wait_for "MENU: shown" 2
wait_for "fade in" 2
click 67 67 1       # exit
click 175 595 1     # yes

status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" = 0 ] || fail "the game did not end normally through the exit pop-up (exit $status)"
# Through a variable: a pipe into grep -q fails now and then under pipefail (the writer
# gets SIGPIPE when grep stops at its match).
record=$("$exe" --inspect "$tmp/data/savedGame.dat") || fail "the game record does not decode"
grep -q '"timesPlayed": 1' <<<"$record" || fail "the game record does not count the launch"
"$exe" --inspect "$tmp/data/0/0" >/dev/null || fail "the salon visit left no saved look"

shown=$(awk '/LOADING: shown/ {print $1; exit}' "$tmp/log")
menu=$(awk '/MENU: shown/ {print $1; exit}' "$tmp/log")
python3 -c "
import sys
shown, menu, c0, c1, hz = map(float, sys.argv[1:])
print('loading shown %.3f s after start; menu %.3f s after start (%.3f s after the 2.5 s wait); idle menu %.1f%% of one core' % (shown, menu, menu - shown - 2.5, 100 * (c1 - c0) / hz / 5))
" "$shown" "$menu" "$cpu0" "$cpu1" "$hz"
echo "menu window run ok"
