#!/usr/bin/env bash
# Ads and the promotion in the real game: the test ad network on and a promotion folder served by
# `python3 -m http.server`. The replay answers the test network's consent pop-up, shows the banner
# in the salon, opens the promotion on the third menu load (its yes goes to the grown-ups' gate),
# and after the first minute shows an interstitial that its close button closes, after which the
# salon carries on (a cut). The pictures are for people (kept in $ADS_SHOTS when that is set).
set -euo pipefail
exe="$1"
src="$2"
tmp=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
python3 "$src/tools/promotion/make_folder.py" "$tmp/folder" --number 12 --id sample.game
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
(cd "$tmp/folder" && exec python3 -m http.server "$port" --bind 127.0.0.1 >"$tmp/server.log" 2>&1) &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/android_tresselle.txt')" 2>/dev/null && break
  sleep 0.1
done
shots="${ADS_SHOTS:-$tmp/shots}"
"$exe" --data-dir "$tmp/data" --log on --ads test --promotion-url "http://127.0.0.1:$port/" \
  --replay "$src/tests/replay/ads_and_promotion.json" --screenshot-dir "$shots" 2>"$tmp/log.txt"
expected=$(grep -o '"screenshot": *"[^"]*"' "$src/tests/replay/ads_and_promotion.json" | wc -l)
found=$(ls "$shots"/*.png | wc -l)
[ "$found" -eq "$expected" ] || { echo "expected $expected screenshots, found $found"; exit 1; }
need() { grep -qF -- "$1" "$tmp/log.txt" || { echo "missing log line: $1"; tail -40 "$tmp/log.txt"; exit 1; }; }
need "Loading banner ad."
need "AdManager: interstitial held back: first minute of the run"
need "Interstitial ad loaded with response : test network, unit test-interstitial, child-directed"
# The picture was fetched once and cached; the consent answer and the promotion are stored.
[ -f "$tmp/data/sample.game.png" ] || { echo "the promotion picture was not cached"; exit 1; }
grep -q '"TestAdsConsent"' "$tmp/data/preferences.json" || { echo "the consent answer was not stored"; exit 1; }
# Through a variable: a pipe into grep -q fails now and then under pipefail (the writer
# gets SIGPIPE when grep stops at its match).
record=$("$exe" --inspect "$tmp/data/savedGame.dat")
grep -q '"inHouseAdNumber": *12' <<<"$record" || { echo "the promotion number was not stored"; exit 1; }
[ "$(grep -c 'GET /sample.game.png' "$tmp/server.log")" -eq 1 ] || { echo "the picture was not fetched exactly once"; exit 1; }
echo "ads replay ok: $found screenshots"
