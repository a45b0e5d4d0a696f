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
echo "kill while saving ok: $runs kills, $torn left a temporary file, last versions $game/$character"
