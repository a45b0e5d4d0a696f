#!/usr/bin/env bash
# The executable runs headless with no display, honours --data-dir, and rejects bad options.
set -euo pipefail
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
env -u DISPLAY "$exe" --headless --frames 120 --data-dir "$tmp/data" --log off
[ -d "$tmp/data" ] || { echo "data directory was not created"; exit 1; }
if "$exe" --headless --window 5x5 --data-dir "$tmp/data" 2>/dev/null; then
  echo "a bad --window was accepted"; exit 1
fi
if "$exe" --headless --scene 7 --data-dir "$tmp/data" 2>/dev/null; then
  echo "a bad --scene was accepted"; exit 1
fi
echo "headless run ok"
