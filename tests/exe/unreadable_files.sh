#!/usr/bin/env bash
# The game meets files it cannot read (an I/O error, a folder, a pipe, a device in a file's
# place) without crashing or hanging: it starts, keeps or sets aside what it could not read,
# and --inspect and --replay say what the path really is.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# /proc/self/mem reads fail with EIO at offset 0: an I/O error source that needs no privilege.
d="$tmp/eio"
mkdir -p "$d/0"
ln -s /proc/self/mem "$d/savedGame.dat"
ln -s /proc/self/mem "$d/preferences.json"
ln -s /proc/self/mem "$d/0/0"
rc=0
timeout 60 "$exe" --headless --frames 30 --data-dir "$d" --log on 2>"$tmp/eio.log" || rc=$?
[ "$rc" = 0 ] || { cat "$tmp/eio.log"; fail "start with unreadable files exited $rc"; }
grep -q "Input/output error" "$tmp/eio.log" || fail "the read error was not logged"
[ -L "$d/savedGame.dat.unreadable" ] || fail "the unreadable game record was not set aside"
[ -L "$d/preferences.json.unreadable" ] || fail "the unreadable preferences were not set aside"
[ -f "$d/savedGame.dat" ] && [ ! -L "$d/savedGame.dat" ] || fail "no fresh game record was written"
rc=0
timeout 60 "$exe" --headless --frames 30 --scene 2 --character 0 --data-dir "$d" --log on 2>"$tmp/salon.log" || rc=$?
[ "$rc" = 0 ] || { cat "$tmp/salon.log"; fail "entering the salon with an unreadable character file exited $rc"; }
# Set aside on the way in, so that the next save of her look cannot replace it.
[ -L "$d/0/0.unreadable" ] || fail "the unreadable character file was not set aside on the way in"
[ ! -e "$d/0/0" ] || [ ! -L "$d/0/0" ] || fail "the unreadable character file is still in the look's place"

# Sparse 64 GB files in every place the game reads (nothing on disk, but far over any limit):
# refused from their size before a byte is read, so the game starts, twice, and keeps them.
d="$tmp/huge"
mkdir -p "$d/0"
for f in savedGame.dat preferences.json config.json 0/0; do truncate -s 64G "$d/$f"; done
for launch in 1 2; do
    rc=0
    timeout 60 "$exe" --headless --frames 30 --scene 2 --character 0 --data-dir "$d" --log on \
        2>"$tmp/huge.log" || rc=$?
    [ "$rc" = 0 ] || { tail -5 "$tmp/huge.log"; fail "launch $launch with 64 GB files exited $rc"; }
    [ "$launch" = 2 ] || for f in savedGame.dat 0/0; do truncate -s 64G "$d/$f"; done
done
grep -q "it is 64 GB, more than the" "$tmp/huge.log" || fail "the size was not named"
grep -q "config.json is not used" "$tmp/huge.log" || fail "the huge config.json was not reported"
for f in savedGame.dat.unreadable savedGame.dat.unreadable.2 preferences.json.unreadable 0/0.unreadable \
         0/0.unreadable.2; do
    [ "$(stat -c %s "$d/$f")" = 68719476736 ] || fail "$f was not kept aside whole"
done
[ "$(stat -c %s "$d/config.json")" = 68719476736 ] || fail "config.json was changed"
truncate -s 64G "$tmp/huge.file"
for opt in --inspect --replay; do
    rc=0
    out=$(timeout 10 "$exe" --headless "$opt" "$tmp/huge.file" --data-dir "$tmp/data" 2>&1 >/dev/null) || rc=$?
    [ "$rc" = 1 ] || [ "$rc" = 2 ] || fail "$opt of a 64 GB file exited $rc: $out"
    [[ "$out" == *"it is 64 GB, more than the"* ]] || fail "$opt of a 64 GB file said '$out'"
done

# --inspect and --replay on things that are not regular files: a message, exit 1 or 2, no hang.
mkfifo "$tmp/fifo"
mkdir "$tmp/folder"
ln -s /proc/self/mem "$tmp/mem"
check() {  # option path expected-text
    local out rc=0
    out=$(timeout 10 "$exe" --headless "$1" "$2" --data-dir "$tmp/data" 2>&1 >/dev/null) || rc=$?
    [ "$rc" != 124 ] || fail "$1 $2 hung"
    [ "$rc" != 0 ] || fail "$1 $2 was accepted"
    [ "$rc" -lt 128 ] || fail "$1 $2 crashed ($rc): $out"
    [[ "$out" == *"$3"* ]] || fail "$1 $2 said '$out', expected '$3'"
}
for opt in --inspect --replay; do
    check "$opt" "$tmp/fifo" "a named pipe"
    check "$opt" "$tmp/folder" "a directory"
    check "$opt" /dev/null "a character device"
    check "$opt" /dev/zero "a character device"
    check "$opt" "$tmp/mem" "Input/output error"
    check "$opt" "$tmp/missing" "No such file or directory"
done
echo "unreadable files ok"
