#!/usr/bin/env bash
# Kills the game at random moments while it saves the game record, a character file and the
# settings (the save check scene writes all three every frame, each time with a higher number).
# After every kill each file must be complete and hold either the version it held before or a
# newer one, and the next start must leave no temporary file behind. Then the same for the
# look as the salon saves it on the way out, killed at random moments and held by a preloaded
# library (lib/pause_save.c) at each step of replacing it, so that kills land mid-write every time.
set -euo pipefail
exe="$1"
src="${2:-$(cd "$(dirname "$0")/../.." && pwd)}"
runs="${TRE_KILL_RUNS:-40}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
d="$tmp/data"
fail() { echo "FAIL (run $run): $*" >&2; exit 1; }

# The number a file holds: inHouseAdNumber of the game record, hatID of the character record.
version() {  # file key
    local json
    json=$("$exe" --inspect "$1" 2>&1) || fail "$1 is not a complete save file: $json"
    sed -n "s/^ *\"$2\": \([0-9]*\),*$/\1/p" <<<"$json" | head -1
}
temporaries() { find "$d" -name '*.tmp-??????' | wc -l; }

run=0
game=0 character=0 torn=0 torn_look=0 torn_game=0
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
    [ -z "$(find "$d/0" -name '0.tmp-??????')" ] || torn_look=$((torn_look + 1))
    [ -z "$(find "$d" -maxdepth 1 -name 'savedGame.dat.tmp-??????')" ] || torn_game=$((torn_game + 1))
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
saved=0 look_torn=0
for run in $(seq 1 "${TRE_KILL_LOOK_RUNS:-12}"); do
    rm -rf "$tmp/shots"
    "$exe" --replay "$tmp/stroke.json" --scene 2 --character 0 --screenshot-dir "$tmp/shots" --data-dir "$d" \
        --log off 2>/dev/null &
    pid=$!
    for _ in $(seq 1 600); do [ -e "$tmp/shots/stroked.png" ] && break; sleep 0.1; done
    [ -e "$tmp/shots/stroked.png" ] || { kill -KILL "$pid" 2>/dev/null || true; fail "the stroke never happened"; }
    kill -TERM "$pid"
    ms=$((RANDOM % 40))
    sleep "0.$(printf '%03d' "$ms")"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ -z "$(find "$d" -name '0.tmp-??????')" ] || look_torn=$((look_torn + 1))
    if [ -e "$d/0/0" ]; then
        version "$d/0/0" hatID >/dev/null
        saved=$((saved + 1))
    fi
    [ -z "$(find "$d" -name '*.unreadable*')" ] || fail "a file was found damaged"
done
look_runs=${TRE_KILL_LOOK_RUNS:-12}

# The same, with the kill landing where luck rarely puts it: a small preloaded library holds the
# game at one moment of replacing the look (half of it written, written but not flushed, flushed
# but not renamed, renamed but its folder not flushed) and says so; the kill comes then. Before
# the rename there must be no look yet (each run starts from her first, unsaved look), after it
# the new one, whole.
held_runs=0 held_mid=0
shim=""
if command -v cc >/dev/null; then
    cc -shared -fPIC -O1 "$src/tests/exe/lib/pause_save.c" -o "$tmp/pause_save.so" -ldl ||
        fail "cannot build the pause library"
    shim="$tmp/pause_save.so"
fi
if [ -n "$shim" ]; then
    file=$(realpath "$d")/0/0
    for at in write fsync rename folder write fsync rename folder; do
        run="held at $at"
        rm -rf "$tmp/shots" "$tmp/arm" "$tmp/held"
        # The same stroke on a look it has already cut changes nothing, and an unchanged look is
        # rightly not saved again: each held run starts from her first look, so there is a save.
        rm -f "$file"
        find "$d" -name '0.tmp-??????' -delete
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        LD_PRELOAD="${TRE_SANITIZER_PRELOAD:+$TRE_SANITIZER_PRELOAD:}$shim" TRE_PAUSE_FILE="$file" \
        TRE_PAUSE_AT="$at" TRE_PAUSE_ARM="$tmp/arm" TRE_PAUSE_MARK="$tmp/held" \
            "$exe" --replay "$tmp/stroke.json" --scene 2 --character 0 --screenshot-dir "$tmp/shots" \
            --data-dir "$d" --log off 2>/dev/null &
        pid=$!
        for _ in $(seq 1 600); do [ -e "$tmp/shots/stroked.png" ] && break; sleep 0.1; done
        [ -e "$tmp/shots/stroked.png" ] || { kill -KILL "$pid" 2>/dev/null || true; fail "the stroke never happened"; }
        touch "$tmp/arm"
        kill -TERM "$pid"
        for _ in $(seq 1 300); do [ -e "$tmp/held" ] && break; sleep 0.02; done
        [ -e "$tmp/held" ] || { kill -KILL "$pid" 2>/dev/null || true; fail "the look was never saved on the way out"; }
        kill -KILL "$pid" 2>/dev/null || fail "the game ended while it was held"
        wait "$pid" 2>/dev/null || true
        held_runs=$((held_runs + 1))
        [ -e "$file" ] && version "$file" hatID >/dev/null
        if [ "$at" = folder ]; then
            [ -e "$file" ] || fail "the renamed look is gone"
        else
            [ -n "$(find "$d/0" -name '0.tmp-??????')" ] || fail "no half-made look beside the look"
            held_mid=$((held_mid + 1))
            [ ! -e "$file" ] || fail "a look appeared before its rename"
        fi
        [ -z "$(find "$d" -name '*.unreadable*')" ] || fail "a file was found damaged"
    done
fi

run="next start"
"$exe" --headless --scene 2 --character 0 --frames 2 --data-dir "$d" --log off
[ -z "$(find "$d" -name '*.unreadable*')" ] || fail "the next start found the look damaged"
left=$(find "$d" -name '*.tmp-*')
[ -z "$left" ] || fail "temporary files left after the next start: $left"
echo "kill while saving the look ok: $look_runs runs at random moments ($saved had saved it, $look_torn killed" \
    "mid-write), $held_runs held at a moment ($held_mid mid-write); lost or damaged: 0"
echo "kill while saving ok: $runs kills, $torn left a temporary file ($torn_look of the look, $torn_game of the" \
    "game record), last versions $game/$character"
