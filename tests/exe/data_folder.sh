#!/usr/bin/env bash
# A data folder that cannot hold the game's files is refused at start with one clear line,
# before anything is written; an empty --data-dir never falls back to the player's real folder.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
touch "$tmp/file"
home="$tmp/home"
mkdir "$home"
refused() {  # data-dir expected-text
    local rc=0 err
    err=$(env HOME="$home" XDG_DATA_HOME= "$exe" --headless --frames 5 --data-dir "$1" --log off 2>&1 >/dev/null) || rc=$?
    [ "$rc" != 0 ] || fail "--data-dir '$1' was accepted"
    [ "$rc" -lt 128 ] || fail "--data-dir '$1' crashed ($rc)"
    [ "$(printf '%s\n' "$err" | grep -c .)" -ge 1 ] || fail "--data-dir '$1' gave no reason"
    [[ "$err" == *"$2"* ]] || fail "--data-dir '$1' said '$err', expected '$2'"
}
refused "" "--data-dir: expected a folder name"
refused / "root of the file system"
refused "$tmp/file" "is a regular file, not a folder"
refused "$tmp/file/data" "Not a directory"
refused /dev/null "a character device"
refused /proc/self/tresselle "cannot create directory"
[ ! -e /savedGame.dat ] && [ ! -e /preferences.json ] || fail "something was written into /"
[ -z "$(ls -A "$home")" ] || fail "an empty --data-dir fell back to the default folder"
# The line is one line, prefixed so that a player's support knows where it came from.
err=$("$exe" --headless --data-dir "$tmp/file" 2>&1 >/dev/null || true)
[ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || fail "more than one line: $err"
[[ "$err" == "tresselle: data folder: "* ]] || fail "unprefixed: $err"
echo "data folder ok"
