#!/usr/bin/env bash
# A data folder given relative to the working folder is used as the absolute folder it names:
# the game's own notes of it and the addresses made from it (the cached promotion picture,
# read back through file://) hold the whole path, and a later run from the same place finds
# what the first one wrote.
set -euo pipefail
exe=$(realpath "$1")  # the runs below start in another folder
src="$2"
tmp=$(mktemp -d)
# shellcheck source=lib/promotion_server.sh
source "$src/tests/exe/lib/promotion_server.sh" --number 3 --id sample.game
fail() { echo "FAIL: $*"; tail -30 "$tmp/log.txt" 2>/dev/null; exit 1; }
mkdir "$tmp/work"
run() {
  (cd "$tmp/work" && "$exe" --headless --frames 400 --data-dir ./saves/../data --log on \
    --promotion-url "http://127.0.0.1:$port/") 2>"$tmp/log.txt" >/dev/null
}
run
[ -f "$tmp/work/data/sample.game.png" ] || fail "the promotion picture was not cached in the data folder"
grep -qxF "$tmp/work/data" "$tmp/log.txt" || fail "the data folder was not noted as an absolute path"
# Second run: even launch count, so the promotion is read from the record and the picture from
# the cache, through an absolute file:// address that the web layer accepts.
run
grep -qF "Image found on local path :: file://$tmp/work/data/sample.game.png" "$tmp/log.txt" ||
  fail "the cached picture was not read through an absolute address"
if grep -q "file://data\|URL using bad/illegal format\|Protocol \"file\" not supported" "$tmp/log.txt"; then
  fail "the cached picture was refused"
fi
[ "$(grep -c 'GET /sample.game.png' "$tmp/server.log")" -eq 1 ] || fail "the picture was fetched again"
[ ! -e "$tmp/work/saves" ] || fail "a folder named by a '..' path part was made"
echo "relative data folder ok"
