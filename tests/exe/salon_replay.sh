#!/usr/bin/env bash
# The salon replay: every hair tool in turn on every character, a screenshot after each.
# Checks that it runs to the end and that every screenshot is a full frame; the pictures are for
# people to look at (kept in $SALON_SHOTS/<character> when that is set).
set -euo pipefail
exe="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
expected=$(grep -o '"screenshot": *"[^"]*"' "$src/tests/replay/salon_tools.json" | wc -l)
# One run per character, side by side; each checks its own pictures and record.
run() {
  local id="$1" shots="${SALON_SHOTS:-$tmp/shots}/$1" data="$tmp/data$1"
  "$exe" --headless --scene 2 --character "$id" --data-dir "$data" --log off \
    --replay "$src/tests/replay/salon_tools.json" --screenshot-dir "$shots"
  local found
  found=$(ls "$shots"/*.png | wc -l)
  [ "$found" -eq "$expected" ] || { echo "character $id: expected $expected screenshots, found $found"; return 1; }
  for f in "$shots"/*.png; do
    # Width and height from the PNG header: 540 x 960.
    size=$(od -An -tu1 -j16 -N8 "$f" | tr -s ' ' | sed 's/^ //')
    [ "$size" = "0 0 2 28 0 0 3 192" ] || { echo "$f: not 540x960 ($size)"; return 1; }
  done
  # Closing the game pauses it first, and a pause writes the game record.
  [ -f "$data/savedGame.dat" ] || { echo "character $id: the game record was not written at exit"; return 1; }
  "$exe" --inspect "$data/savedGame.dat" >/dev/null
}
pids=()
for id in $(ls "$src/assets/characters" | grep -E '^[0-9]+$' | sort -n); do
  run "$id" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
echo "salon replay ok: $expected screenshots for each character"
