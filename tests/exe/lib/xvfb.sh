# shellcheck shell=bash disable=SC2154  # fail and tmp come from the test that sources this
# Sourced by the window tests: a private Xvfb server and the game, both taken down on every
# exit path, a failed check included. Needs `fail` and `tmp` (a scratch folder) defined first;
# sets `xvfb_pid` and DISPLAY, and kills `game_pid` when a test sets it.
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -displayfd lets the server pick a free display number itself, so parallel runs never race
# for one.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.1
  done
  [ -s "$tmp/display" ] || fail "Xvfb did not report a display within 10 s"
  DISPLAY=":$(head -n1 "$tmp/display")"
  export DISPLAY
}
