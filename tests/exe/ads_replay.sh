#!/usr/bin/env bash
# Ads and the promotion in the real game: the test ad network on and a promotion folder served by
# `python3 -m http.server`. A grown-up said yes to the test network's adverts in an earlier run
# (the question itself stands behind the grown-ups' gate: the scene tests answer it). The replay
# shows the banner in the salon, opens the promotion on the third menu load (its yes goes to the grown-ups' gate),
# and after the first minute shows an interstitial that its close button closes, after which the
# salon carries on (a cut). The pictures are for people (kept in $ADS_SHOTS when that is set).
set -euo pipefail
exe="$1"
src="$2"
tmp=$(mktemp -d)
# shellcheck source=lib/promotion_server.sh
source "$src/tests/exe/lib/promotion_server.sh" --number 12 --id sample.game
shots="${ADS_SHOTS:-$tmp/shots}"
mkdir -p "$tmp/data"
cat >"$tmp/data/preferences.json" <<'PREFS'
{"entries": {"TestAdsConsent": {"type": "int", "value": 1}}, "version": 1}
PREFS
"$exe" --data-dir "$tmp/data" --log on --ads test --promotion-url "http://127.0.0.1:$port/" \
  --replay "$src/tests/replay/ads_and_promotion.json" --screenshot-dir "$shots" 2>"$tmp/log.txt"
expected=$(grep -o '"screenshot": *"[^"]*"' "$src/tests/replay/ads_and_promotion.json" | wc -l)
found=$(ls "$shots"/*.png | wc -l)
[ "$found" -eq "$expected" ] || { echo "expected $expected screenshots, found $found"; exit 1; }
need() { grep -qF -- "$1" "$tmp/log.txt" || { echo "missing log line: $1"; tail -40 "$tmp/log.txt"; exit 1; }; }
need "Loading banner ad."
need "AdManager: interstitial held back: first minute of the run"
need "Interstitial ad loaded with response : test network, unit test-interstitial, child-directed"
need "AdManager: interstitial waits for the scene change to end"
# The picture was fetched once and cached; the consent answer and the promotion are stored.
[ -f "$tmp/data/sample.game.png" ] || { echo "the promotion picture was not cached"; exit 1; }
grep -q '"TestAdsConsent"' "$tmp/data/preferences.json" || { echo "the consent answer was not stored"; exit 1; }
# Through a variable: a pipe into grep -q fails now and then under pipefail (the writer
# gets SIGPIPE when grep stops at its match).
record=$("$exe" --inspect "$tmp/data/savedGame.dat")
grep -q '"inHouseAdNumber": *12' <<<"$record" || { echo "the promotion number was not stored"; exit 1; }
[ "$(grep -c 'GET /sample.game.png' "$tmp/server.log")" -eq 1 ] || { echo "the picture was not fetched exactly once"; exit 1; }
echo "ads replay ok: $found screenshots"
