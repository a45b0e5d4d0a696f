#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
# The release build is the player's: optimised, no tests to build, and quiet (--log on for the
# diagnostic log).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tresselle
exec ./build/release/tresselle "$@"
