#!/usr/bin/env bash
# The photo replay: salon, photo page, a backdrop, a photo, the card dismissed, home, the menu's
# gallery, the share screen, a frame and three stickers (one taken off), shared through the
# grown-ups' gate. Checks the photo is as large as the frame is drawn, the shared picture as large
# as its rectangle, and that the share sheet got it (into a private pictures folder). The
# screenshots are for people to look at (kept in $PHOTO_SHOTS when that is set).
set -euo pipefail
exe="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shots="${PHOTO_SHOTS:-$tmp/shots}"
HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" "$exe" --headless --data-dir "$tmp/data" --log off \
  --replay "$src/tests/replay/photos.json" --screenshot-dir "$shots"
expected=$(grep -o '"screenshot": *"[^"]*"' "$src/tests/replay/photos.json" | wc -l)
found=$(ls "$shots"/*.png | wc -l)
[ "$found" -eq "$expected" ] || { echo "expected $expected screenshots, found $found"; exit 1; }
size() { od -An -tu1 -j16 -N8 "$1" | tr -s ' ' | sed 's/^ //'; }
# The photo is the photo frame as drawn: its art is 1000 x 1180, so the photo has that shape,
# and it is most of the window's width.
photo="$tmp/data/ScreenShot/0.png"
[ -f "$photo" ] || { echo "no photo taken"; exit 1; }
read -r a b c d e f g h <<<"$(size "$photo")"
w=$(( (a << 24) | (b << 16) | (c << 8) | d )); ht=$(( (e << 24) | (f << 16) | (g << 8) | h ))
diff=$(( w * 1180 - ht * 1000 )); diff=${diff#-}
[ "$diff" -le $(( w * 1180 / 100 )) ] || { echo "photo ${w}x${ht} is not the frame's shape"; exit 1; }
[ "$w" -ge 400 ] && [ "$w" -le 540 ] || { echo "photo ${w}x${ht} is not the frame's size"; exit 1; }
# The shared rectangle is 860 x 1016 reference units, half of that on a 540 x 960 window.
shared="$tmp/data/ShareablePicture.png"
[ -f "$shared" ] || { echo "nothing captured for sharing"; exit 1; }
[ "$(size "$shared")" = "0 0 1 174 0 0 1 252" ] || { echo "shared picture not 430x508 ($(size "$shared"))"; exit 1; }
cmp -s "$shared" "$tmp/home/Pictures/Tresselle/ShareablePicture.png" || { echo "the share sheet did not get the picture"; exit 1; }
echo "photo replay ok: $found screenshots"
