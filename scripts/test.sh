#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, runs every test, then
# fuzzes each parser of outside input for a short while. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci "$@"
bash scripts/fuzz.sh "${TRE_FUZZ_SECONDS:-20}"
