#!/usr/bin/env bash
# The salon played by mouse alone: every tool picked from the tool bar and used, every item list
# opened with one item put on, perfume, a photo backdrop, every page, then home. Checks that
# every screenshot is a full frame and that the home tap saved a look with every slot set.
# The pictures are for people to look at (kept in $SALON_SHOTS when that is set).
set -euo pipefail
exe="$1"
src="$2"
script="$src/tests/replay/salon_screen.json"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shots="${SALON_SHOTS:-$tmp/shots}"
if grep -q '"key"' "$script"; then echo "the mouse-only replay presses a key"; exit 1; fi
"$exe" --headless --scene 2 --character 0 --data-dir "$tmp/data" --log off --replay "$script" --screenshot-dir "$shots"
expected=$(grep -o '"screenshot": *"[^"]*"' "$script" | wc -l)
found=$(ls "$shots"/*.png | wc -l)
[ "$found" -eq "$expected" ] || { echo "expected $expected screenshots, found $found"; exit 1; }
for f in "$shots"/*.png; do
  size=$(od -An -tu1 -j16 -N8 "$f" | tr -s ' ' | sed 's/^ //')
  [ "$size" = "0 0 2 28 0 0 3 192" ] || { echo "$f: not 540x960 ($size)"; exit 1; }
done
[ -f "$tmp/data/0/0" ] || { echo "home did not save the look to 0/0"; exit 1; }
look=$("$exe" --inspect "$tmp/data/0/0")
# Read from a here-string, not a pipe: grep -q stops at its first match, and under pipefail the
# writer it leaves behind, killed by SIGPIPE, would fail the check now and then.
for slot in isCharacterDataUpdate isDressIdUpdate isNecklaceIdUpdate isSunglassIdUpdate isHatIdUpdate \
            isEyebrowIdUpdate isEyeShadowUpdate isEyeLashIdUpdate isRoseMakeupUpdate isLipsticIdUpdate; do
  grep -q "\"$slot\": true" <<<"$look" || { echo "slot $slot not set in the saved look"; exit 1; }
done
grep -q '"hatID": 3' <<<"$look" || { echo "the hat chosen was not saved"; exit 1; }
echo "salon screen replay ok: $found screenshots, every slot saved"
