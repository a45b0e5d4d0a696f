#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, runs every test, then
# fuzzes each parser of outside input for a short while and runs the program's own tests under
# the sanitizers (scripts/sanitizer_tests.sh). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci "$@" | tee build/ci/ctest-summary.log
bash scripts/fuzz.sh "${TRE_FUZZ_SECONDS:-20}"
bash scripts/sanitizer_tests.sh
# One closing line for the whole run (ctest's own summary scrolled past above the fuzzing).
total=$(grep -oE 'tests failed out of [0-9]+' build/ci/ctest-summary.log | grep -oE '[0-9]+$' || echo 0)
failed=$(grep -oE '[0-9]+ tests failed out of' build/ci/ctest-summary.log | grep -oE '^[0-9]+' || echo 0)
skipped=$(grep -c '(Skipped)' build/ci/ctest-summary.log || true)
echo "tests: $((total - failed - skipped)) passed, ${failed} failed, ${skipped} skipped"
