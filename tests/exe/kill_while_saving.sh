#!/usr/bin/env bash
# Kills the game at random moments while it saves the game record, a character file and the
# settings (the save check scene writes all three every frame, each time with a higher number).
# After every kill each file must be complete and hold either the version it held before or a
# newer one, and the next start must leave no temporary file behind.
set -euo pipefail
exe="$1"
runs="${TRE_KILL_RUNS:-40}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
d="$tmp/data"
fail() { echo "FAIL (run $run): $*"; exit 1; }

# The number a file holds: inHouseAdNumber of the game record, hatID of the character record.
version() {  # file key
    local json
    json=$("$exe" --inspect "$1" 2>&1) || fail "$1 is not a complete save file: $json"
    sed -n "s/^ *\"$2\": \([0-9]*\),*$/\1/p" <<<"$json" | head -1
}
temporaries() { find "$d" -name '*.tmp-??????' | wc -l; }

run=0
game=0 character=0 torn=0
# One whole run first, so that every file has an old version to keep; its length (start and
# one frame, in ms) tells where the saves of the later runs begin.
t0=$(date +%s%N)
"$exe" --headless --scene 101 --frames 1 --data-dir "$d" --log off
start_ms=$((($(date +%s%N) - t0) / 1000000))
for run in $(seq 1 "$runs"); do
    "$exe" --headless --scene 101 --frames 1000000 --data-dir "$d" --log off &
    pid=$!
    # From half the start to 300 ms into the saves: sometimes during the start, mostly while
    # a file is being written.
    ms=$((start_ms / 2 + RANDOM % (start_ms / 2 + 300)))
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    kill -KILL "$pid" 2>/dev/null || fail "the game ended before it was killed"
    wait "$pid" 2>/dev/null || true
    [ "$(temporaries)" = 0 ] || torn=$((torn + 1))
    [ -f "$d/savedGame.dat" ] && [ -f "$d/0/0" ] && [ -f "$d/preferences.json" ] || fail "a file is missing"
    g=$(version "$d/savedGame.dat" inHouseAdNumber)
    c=$(version "$d/0/0" hatID)
    [ -n "$g" ] && [ -n "$c" ] || fail "no version in the files"
    [ "$g" -ge "$game" ] && [ "$c" -ge "$character" ] || fail "a file went back: game $game -> $g, character $character -> $c"
    # Each frame writes the character record before the game record, so the game record can
    # never hold a version that the character record has not reached.
    [ "$c" -ge "$g" ] || fail "game record $g is ahead of character record $c"
    grep -q '"saveCheck"' "$d/preferences.json" || fail "the settings file lost its value"
    game=$g character=$c
done
[ -e "$d/savedGame.dat.unreadable" ] && fail "the game record was found damaged"
[ -e "$d/0/0.unreadable" ] && fail "the look was found damaged"
[ -e "$d/preferences.json.unreadable" ] && fail "the settings were found damaged"

# The next start clears what the kills left.
"$exe" --headless --scene 0 --frames 1 --data-dir "$d" --log off
left=$(find "$d" -name '*.tmp-*')
[ -z "$left" ] || fail "temporary files left after the next start: $left"
# A rename survives a power loss only once its folder is flushed: every rename of a save must be
# followed by an fsync of the folder that holds it (seen with strace where it is installed).
if command -v strace >/dev/null; then
    s="$tmp/strace"
    # (LeakSanitizer cannot run under ptrace; a sanitizer build checks leaks elsewhere.)
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -f -y -e trace=fsync,rename -o "$s" "$exe" --headless --scene 101 --frames 2 --data-dir "$d" --log off
    awk '
        /rename\(/ { if (want != "") { bad = 1; print "no folder flush after the rename into " want }
                     match($0, /, "[^"]*"/); target = substr($0, RSTART + 3, RLENGTH - 4)
                     want = target; sub(/\/[^\/]*$/, "", want); renames++ }
        /fsync\(/ && want != "" { if (index($0, "<" want ">")) want = "" }
        END { if (want != "") { bad = 1; print "no folder flush after the rename into " want }
              if (renames < 6) { bad = 1; print "only " renames " renames seen" }
              exit bad }' "$s" || fail "saves are not flushed to their folders"
fi
# The look as the salon saves it on the way out: a stroke, a stop signal, and a kill at once or
# a few milliseconds later, so that some kills land while the look is being written. The look
# is then the one from before or the new one, complete; never damaged, and never set aside by
# the next start that reads it as the menu does.
cat >"$tmp/stroke.json" <<'JSON'
{ "window": [540, 960], "seed": 5,
  "steps": [{"wait": 2.6}, {"key": "5"}, {"press": {"world": [-2.2, 0.9]}},
            {"move": {"world": [2.2, 0.9]}, "seconds": 1.2}, {"release": {}}, {"wait": 0.5},
            {"screenshot": "stroked"}, {"wait": 3000}] }
JSON
d="$tmp/salon"
saved=0
for run in $(seq 1 "${TRE_KILL_LOOK_RUNS:-12}"); do
    rm -rf "$tmp/shots"
    "$exe" --replay "$tmp/stroke.json" --scene 2 --character 0 --screenshot-dir "$tmp/shots" --data-dir "$d" \
        --log off 2>/dev/null &
    pid=$!
    for _ in $(seq 1 600); do [ -e "$tmp/shots/stroked.png" ] && break; sleep 0.1; done
    [ -e "$tmp/shots/stroked.png" ] || { kill -KILL "$pid"; fail "the stroke never happened"; }
    kill -TERM "$pid"
    ms=$((RANDOM % 40))
    sleep "0.$(printf '%03d' "$ms")"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -e "$d/0/0" ]; then
        version "$d/0/0" hatID >/dev/null
        saved=$((saved + 1))
    fi
    [ -z "$(find "$d" -name '*.unreadable*')" ] || fail "a file was found damaged"
done
"$exe" --headless --scene 2 --character 0 --frames 2 --data-dir "$d" --log off
[ -z "$(find "$d" -name '*.unreadable*')" ] || fail "the next start found the look damaged"
left=$(find "$d" -name '*.tmp-*')
[ -z "$left" ] || fail "temporary files left after the next start: $left"
echo "kill while saving the look ok: $saved of ${TRE_KILL_LOOK_RUNS:-12} runs had saved it"
echo "kill while saving ok: $runs kills, $torn left a temporary file, last versions $game/$character"
