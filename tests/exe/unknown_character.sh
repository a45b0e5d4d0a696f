#!/usr/bin/env bash
# A character the game has no figure for is refused at start with one clear line, even when a
# save file lies under her id; the characters it does have all start.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$tmp/data/9"
printf 'left by an older game' >"$tmp/data/9/9"
for args in "--character 9" "--character 4" "--character 999"; do
  rc=0
  err=$("$exe" --headless --frames 5 --scene 2 $args --data-dir "$tmp/data" --log off 2>&1 >/dev/null) || rc=$?
  [ "$rc" = 1 ] || fail "$args: exit $rc"
  [[ "$err" == "tresselle: there is no character "*"; the characters are 0, 1, 2 and 3" ]] || fail "$args said '$err'"
done
for id in 0 1 2 3; do
  "$exe" --headless --frames 5 --scene 2 --character "$id" --data-dir "$tmp/data" --log off || fail "character $id did not start"
done
echo "unknown character ok"
