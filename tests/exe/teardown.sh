#!/usr/bin/env bash
# Every way out of the game tears it down in one order: the normal end, a failing replay, a
# missing scene and a character without content. Under the sanitizer build any use after free
# or leak at exit is reported on stderr, which fails the case.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
printf '{"steps": [{"frames": 2}, {"tap": {"action": "Nobody.OnNothingClick()"}}]}' >"$tmp/bad.json"
# case: expected exit code, then the arguments
cases=(
    "0 --headless --frames 5"
    "0 --headless --frames 5 --scene 2 --character 0"
    "1 --headless --scene 2 --character 99"
    "2 --headless --scene 7"
    "3 --headless --scene 2 --character 0 --replay $tmp/bad.json"
)
for c in "${cases[@]}"; do
    read -r want args <<<"$c"
    rc=0
    # shellcheck disable=SC2086
    "$exe" $args --data-dir "$tmp/data" --log off 2>"$tmp/err" >/dev/null || rc=$?
    if grep -qE "AddressSanitizer|LeakSanitizer|runtime error:" "$tmp/err"; then
        head -30 "$tmp/err"; fail "'$args' was reported by the sanitizer"
    fi
    [ "$rc" = "$want" ] || { cat "$tmp/err"; fail "'$args' exited $rc, expected $want"; }
done
echo "teardown ok"
