#!/usr/bin/env bash
# The way from launch to the salon and back, as a new player takes it, with no scene flag:
# loading, the welcome pop-up answered, the menu, character 0 into the salon, a cut, home, the
# resume screen, resume, the back key home, the back key's exit pop-up declined, the settings
# with the music switched off, the grown-ups' gate closed. A screenshot at each screen (kept in
# $MENU_SHOTS when set); the files the run leaves must say the same.
set -euo pipefail
exe="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shots="${MENU_SHOTS:-$tmp/shots}"
d="$tmp/data"
"$exe" --data-dir "$d" --log off --replay "$src/tests/replay/menu_journey.json" --screenshot-dir "$shots"
expected=$(grep -o '"screenshot": *"[^"]*"' "$src/tests/replay/menu_journey.json" | wc -l)
found=$(ls "$shots"/*.png | wc -l)
[ "$found" -eq "$expected" ] || { echo "expected $expected screenshots, found $found"; exit 1; }
prefs=$(tr -d ' \t\n' <"$d/preferences.json")
grep -q '"welcome":{"type":"int","value":1}' <<<"$prefs" || { echo "welcome was not stored: $prefs"; exit 1; }
grep -q '"music":{"type":"int","value":1}' <<<"$prefs" || { echo "music is not off: $prefs"; exit 1; }
# The cut was saved on the way home; resuming and the back key kept it.
look=$("$exe" --inspect "$d/0/0")
grep -q '"isCharacterDataUpdate": true' <<<"$look" || { echo "the saved look lost its change flag"; exit 1; }
# Through a variable: a pipe into grep -q fails now and then under pipefail (the writer
# gets SIGPIPE when grep stops at its match).
record=$("$exe" --inspect "$d/savedGame.dat")
grep -q '"timesPlayed": 1' <<<"$record" || { echo "the launch was not counted"; exit 1; }
echo "menu journey ok: $found screenshots"
