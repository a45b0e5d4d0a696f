#!/usr/bin/env bash
# The salon replay: every hair tool in turn on the first character, a screenshot after each.
# Checks that it runs to the end and that every screenshot is a full frame; the pictures are for
# people to look at (kept in $SALON_SHOTS when that is set).
set -euo pipefail
exe="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shots="${SALON_SHOTS:-$tmp/shots}"
"$exe" --headless --scene 2 --character 0 --data-dir "$tmp/data" --log off \
  --replay "$src/tests/replay/salon_tools.json" --screenshot-dir "$shots"
expected=$(grep -o '"screenshot": *"[^"]*"' "$src/tests/replay/salon_tools.json" | wc -l)
found=$(ls "$shots"/*.png | wc -l)
[ "$found" -eq "$expected" ] || { echo "expected $expected screenshots, found $found"; exit 1; }
for f in "$shots"/*.png; do
  # Width and height from the PNG header: 540 x 960.
  size=$(od -An -tu1 -j16 -N8 "$f" | tr -s ' ' | sed 's/^ //')
  [ "$size" = "0 0 2 28 0 0 3 192" ] || { echo "$f: not 540x960 ($size)"; exit 1; }
done
# Closing the game pauses it first, and a pause writes the game record.
[ -f "$tmp/data/savedGame.dat" ] || { echo "the game record was not written at exit"; exit 1; }
"$exe" --inspect "$tmp/data/savedGame.dat" >/dev/null
echo "salon replay ok: $found screenshots"
