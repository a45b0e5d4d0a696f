#!/usr/bin/env bash
# The language tour: with the system asking for Arabic (LANG only, as a desktop sets it), the
# welcome, settings, language list, grown-ups' gate and exit pop-up come up in Arabic; German
# is then chosen in the settings. The next start, the system still asking for Arabic, is in
# German: the choice was kept and wins. The screenshots are for people to look at (kept in
# $LANGUAGE_SHOTS when that is set).
set -euo pipefail
exe="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shots="${LANGUAGE_SHOTS:-$tmp/shots}"
run() { env -u LC_ALL -u LC_MESSAGES LANG=ar_EG.UTF-8 HOME="$tmp/home" "$exe" --headless --data-dir "$tmp/data" --log on "$@"; }
run --replay "$src/tests/replay/languages.json" --screenshot-dir "$shots" 2>"$tmp/first.log"
grep -qF "TEXT: language ar" "$tmp/first.log" || { echo "the system's Arabic was not chosen"; cat "$tmp/first.log"; exit 1; }
expected=$(grep -o '"screenshot": *"[^"]*"' "$src/tests/replay/languages.json" | wc -l)
found=$(ls "$shots"/*.png | wc -l)
[ "$found" -eq "$expected" ] || { echo "expected $expected screenshots, found $found"; exit 1; }
grep -A2 "\"language\"" "$tmp/data/preferences.json" | grep -q "\"de\"" || { echo "the choice was not kept"; exit 1; }
run --frames 5 2>"$tmp/second.log"
grep -qF "TEXT: language de" "$tmp/second.log" || { echo "the kept choice did not win"; cat "$tmp/second.log"; exit 1; }
if grep -qF "TEXT: language ar" "$tmp/second.log"; then echo "the system's language won over the choice"; exit 1; fi
echo "language replay ok: $found screenshots"
