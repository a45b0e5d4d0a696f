#!/usr/bin/env bash
# Every styling tool picked from the tool bar (found by its bound operation) and used on the
# hair or the face, with a screenshot in the middle of each stroke, so that a person can see the
# tool in her hand; at a phone's 540 x 960 and at 1080 x 1920. Checks that every step ran and
# every screenshot is a full frame of the asked size. The pictures are kept in
# $SALON_SHOTS/<width> when that is set.
set -euo pipefail
exe="$1"
src="$2"
script="$src/tests/replay/salon_hand.json"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
expected=$(grep -o '"screenshot": *"[^"]*"' "$script" | wc -l)
[ "$expected" -ge 17 ] || { echo "the replay should stop mid-stroke for every tool ($expected screenshots)"; exit 1; }
# Width, height, and the PNG header bytes that say so.
for size in "540 960 0 0 2 28 0 0 3 192" "1080 1920 0 0 4 56 0 0 7 128"; do
  read -r w h header <<<"$size"
  shots="${SALON_SHOTS:-$tmp/shots}/$w"
  sed "s/\"window\": \[540, 960\]/\"window\": [$w, $h]/" "$script" >"$tmp/hand$w.json"
  "$exe" --headless --scene 2 --character 2 --data-dir "$tmp/data$w" --log off --replay "$tmp/hand$w.json" \
    --screenshot-dir "$shots"
  found=$(ls "$shots"/*.png | wc -l)
  [ "$found" -eq "$expected" ] || { echo "$w x $h: expected $expected screenshots, found $found"; exit 1; }
  for f in "$shots"/*.png; do
    got=$(od -An -tu1 -j16 -N8 "$f" | tr -s ' ' | sed 's/^ //')
    [ "$got" = "$header" ] || { echo "$f: not $w x $h ($got)"; exit 1; }
  done
done
echo "salon hand replay ok: $expected mid-stroke screenshots at each size"
