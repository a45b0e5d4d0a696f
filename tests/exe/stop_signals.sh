#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end a headless run and a replay as a quit does: the look styled
# since the salon opened is saved (as home would save it), the game record too, and the exit
# status is the usual 0. An unchanged look is not rewritten.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL ($sig): $*"; exit 1; }

# In the salon: the scissors across her hair, then a long wait in which the signal comes.
cat >"$tmp/stroke.json" <<'JSON'
{ "window": [540, 960], "seed": 3,
  "steps": [
    {"wait": 2.6},
    {"key": "5"},
    {"press": {"world": [-2.2, 0.9]}},
    {"move": {"world": [2.2, 0.9]}, "seconds": 1.2},
    {"release": {}},
    {"wait": 0.5},
    {"screenshot": "stroked"},
    {"wait": 3000}
  ] }
JSON

for sig in TERM INT HUP; do
    d="$tmp/$sig/data" shots="$tmp/$sig/shots"
    "$exe" --replay "$tmp/stroke.json" --scene 2 --character 0 --screenshot-dir "$shots" --data-dir "$d" \
        --log on 2>"$tmp/$sig.log" &
    pid=$!
    for _ in $(seq 1 600); do [ -e "$shots/stroked.png" ] && break; sleep 0.1; done
    [ -e "$shots/stroked.png" ] || { kill -KILL "$pid"; fail "the stroke never happened"; }
    [ ! -e "$d/0/0" ] || fail "the look was saved before the signal"
    kill -"$sig" "$pid"
    rc=0
    for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "the run did not end"; }
    wait "$pid" || rc=$?
    [ "$rc" = 0 ] || { tail -5 "$tmp/$sig.log"; fail "exit status $rc"; }
    look=$("$exe" --inspect "$d/0/0" 2>&1) || fail "no readable look saved: $look"
    grep -q '"isCharacterDataUpdate": true' <<<"$look" || fail "the saved look is not the styled one"
    [ -s "$d/savedGame.dat" ] || fail "no game record saved"
    [ -z "$(find "$d" -name '*.tmp-*')" ] || fail "a temporary file was left"

    # A plain headless run in the salon, nothing touched: it ends at once, writes no look.
    d="$tmp/$sig/plain"
    "$exe" --headless --scene 2 --character 0 --frames 1000000 --data-dir "$d" --log off &
    pid=$!
    for _ in $(seq 1 100); do [ -s "$d/preferences.json" ] && break; sleep 0.1; done
    sleep 1
    kill -"$sig" "$pid"
    rc=0
    for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "the plain run did not end"; }
    wait "$pid" || rc=$?
    [ "$rc" = 0 ] || fail "plain run: exit status $rc"
    [ ! -e "$d/0/0" ] || fail "an unchanged look was written"
    [ -s "$d/savedGame.dat" ] || fail "plain run: no game record saved"
done
echo "stop signals ok"
