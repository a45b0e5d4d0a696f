#!/usr/bin/env bash
# The hair in every pose: each character at rest, under the drier mid-drag, combed upwards, after
# a cut and in full make-up and outfit, at 540 x 960 and 1080 x 1920, tools taken by the operation
# their buttons are bound to. Checks that every run reaches its end with a full frame for every
# screenshot; the pictures are for people to look at (kept in $HAIR_SHOTS/<size>/<character>
# when that is set).
set -euo pipefail
exe="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
script="$src/tests/replay/hair_looks.json"
expected=$(grep -o '"screenshot": *"[^"]*"' "$script" | wc -l)
sed 's/"window": \[540, 960\]/"window": [1080, 1920]/' "$script" > "$tmp/hair_looks_1080.json"
grep -q '"window": \[1080, 1920\]' "$tmp/hair_looks_1080.json" || { echo "the replay's window is not 1080 x 1920"; exit 1; }
run() {
  local id="$1" w="$2" file="$3" header="$4"
  local shots="${HAIR_SHOTS:-$tmp/shots}/$w/$id"
  "$exe" --headless --scene 2 --character "$id" --data-dir "$tmp/data$w-$id" --log off \
    --replay "$file" --screenshot-dir "$shots"
  local found
  found=$(ls "$shots"/*.png | wc -l)
  [ "$found" -eq "$expected" ] || { echo "character $id at $w: expected $expected screenshots, found $found"; return 1; }
  for f in "$shots"/*.png; do
    size=$(od -An -tu1 -j16 -N8 "$f" | tr -s ' ' | sed 's/^ //')
    [ "$size" = "$header" ] || { echo "$f: not the window's size ($size)"; return 1; }
  done
}
pids=()
for id in $(ls "$src/assets/characters" | grep -E '^[0-9]+$' | sort -n); do
  run "$id" 540 "$script" "0 0 2 28 0 0 3 192" &
  pids+=($!)
  run "$id" 1080 "$tmp/hair_looks_1080.json" "0 0 4 56 0 0 7 128" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
echo "hair replay ok: $expected screenshots for each character at both sizes"
