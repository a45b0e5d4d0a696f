#!/usr/bin/env bash
# Numbers on the command line and in replays: every malformed, out-of-range or non-finite value
# is refused with exit status 2 and a message naming the option (or the replay step), before
# anything runs; the well-formed rows next to them run.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0

# Each row: expected exit status | text the message must hold | arguments (one per '|'-separated
# field, so that a value may hold spaces).
run_row() {
  local want="$1" says="$2"
  shift 2
  local status=0
  "$exe" --headless --data-dir "$tmp/data" "$@" >"$tmp/out" 2>"$tmp/err" || status=$?
  if [ "$status" != "$want" ] || { [ -n "$says" ] && ! grep -qF -- "$says" "$tmp/err"; }; then
    echo "bad_numbers: [$*] exited $status (want $want), said: $(cat "$tmp/err")" >&2
    fails=$((fails + 1))
  fi
}

replay() {  # name, steps JSON, optional window JSON
  printf '{"window": %s, "steps": %s}' "${3:-[540, 960]}" "$2" >"$tmp/$1.json"
  echo "$tmp/$1.json"
}

while IFS='|' read -r want says args; do
  [ -z "$want" ] && continue
  IFS='|' read -r -a argv <<<"$args"
  run_row "$want" "$says" "${argv[@]}"
done <<'ROWS'
2|--window: expected WIDTHxHEIGHT|--window|540x960junk
2|--window: expected WIDTHxHEIGHT|--window|540x 960
2|--window: expected WIDTHxHEIGHT|--window| 540x960
2|--window: expected WIDTHxHEIGHT|--window|540x
2|--window: expected WIDTHxHEIGHT|--window|+540x960
2|--window: expected WIDTHxHEIGHT|--window|540x960.5
2|--window: expected WIDTHxHEIGHT|--window|100x100
2|--window: expected WIDTHxHEIGHT|--window|540x99999
2|--window: expected WIDTHxHEIGHT|--window|4294967836x960
2|--dt: expected seconds|--dt|nan
2|--dt: expected seconds|--dt|NaN
2|--dt: expected seconds|--dt|inf
2|--dt: expected seconds|--dt|-inf
2|--dt: expected seconds|--dt|-0.01
2|--dt: expected seconds|--dt|0
2|--dt: expected seconds|--dt|2
2|--dt: expected seconds|--dt|0.5s
2|--frames: expected a whole number|--frames|-1
2|--frames: expected a whole number|--frames|2.5
2|--frames: expected a whole number|--frames|1e3
2|--frames: expected a whole number|--frames|4294967306
2|--seed: expected a whole number|--seed|-1
2|--seed: expected a whole number|--seed|1.5
2|--seed: expected a whole number|--seed|18446744073709551616
2|--scene: expected|--scene|-1
2|--character: expected|--character|1e3
0||--window|540x960|--dt|0.02|--frames|3|--seed|18446744073709551615
ROWS

# Replay numbers: refused while parsing, naming the step, with nothing run.
while IFS='|' read -r want says name steps window; do
  [ -z "$want" ] && continue
  run_row "$want" "$says" --replay "$(replay "$name" "$steps" "$window")"
done <<'ROWS'
2|step 1: "frames" takes a whole number|big|[{"frames": 1}, {"frames": 4294967306}]
2|step 0: "frames" takes a whole number|past2e31|[{"frames": 2147483648}]
2|step 0: "frames" takes a whole number|float|[{"frames": 3e9}]
2|step 0: "frames" takes a whole number|negative|[{"frames": -1}]
2|step 0: "frames" takes a whole number|fraction|[{"frames": 2.5}]
2|step 0: "wait" takes seconds|longwait|[{"wait": 1e5}]
2|"window" must be|halfpixel|[]|[540.5, 960]
2|number overflow parsing '1e400'|overflow|[{"press": [1e400, 0]}]
2|the replay is not valid JSON|cut|[{"press": [1, 0]|[540, 960]
0||fine|[{"frames": 3}, {"wait": 0.05}]
ROWS

# An empty value is refused like any other bad one, never taken as the default: an empty file
# name would otherwise play the game in the player's real data folder.
for opt in --inspect --replay --window --dt --frames --seed --scene --character --screenshot-dir --promotion-url; do
  run_row 2 "$opt: expected" "$opt" ""
  run_row 2 "$opt" "$opt="
done
# A flag takes no value.
run_row 2 "disallowed flag override" --frames 1 --headless=3
run_row 2 "disallowed flag override" --version=2
run_row 2 "disallowed flag override" --frames 1 --mute=0
# The help names what each option takes.
"$exe" --help >"$tmp/help"
for want in "--window WIDTHxHEIGHT" "--frames UINT" "--dt SECONDS" "--seed UINT" "--scene INDEX" "--character ID" \
            "--replay FILE" "--inspect FILE" "--data-dir DIR"; do
  grep -qF -- "$want" "$tmp/help" || { echo "bad_numbers: --help lacks '$want'" >&2; fails=$((fails + 1)); }
done
if grep -q 'TEXT' "$tmp/help"; then echo "bad_numbers: --help still says TEXT" >&2; fails=$((fails + 1)); fi

[ "$fails" = 0 ] || { echo "bad_numbers: $fails rows failed" >&2; exit 1; }
echo "bad numbers ok"
