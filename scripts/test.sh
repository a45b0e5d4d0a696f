#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, runs every test, then
# fuzzes each parser of outside input for a short while, runs the program's own tests under
# the sanitizers (scripts/sanitizer_tests.sh), then builds the game for the web and runs the
# browser tests in headless Chromium (web/tests/run.mjs). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci "$@" | tee build/ci/ctest-summary.log
bash scripts/fuzz.sh "${TRE_FUZZ_SECONDS:-20}"
bash scripts/sanitizer_tests.sh
# The browser tests' tools, when missing: Debian's emscripten (it builds their small program),
# Node.js with npm (puppeteer-core, pinned in web/tests/package-lock.json) and Chromium.
web_tools=()
command -v em++ >/dev/null 2>&1 || web_tools+=(emscripten)
command -v node >/dev/null 2>&1 || web_tools+=(nodejs)
command -v npm >/dev/null 2>&1 || web_tools+=(npm)
command -v chromium >/dev/null 2>&1 || web_tools+=(chromium)
[ ${#web_tools[@]} -eq 0 ] || bash scripts/bootstrap.sh "${web_tools[@]}"
npm ci --prefix web/tests --no-audit --no-fund --loglevel=error
# The web build (its libraries once into their cache, then the game; the last line printed is
# the site folder), then every browser test: the platform services on their small program, and
# the game's site played by touch, offline and through saves killed midway.
site=$(bash scripts/web.sh --build-only | tail -n1)
web_status=0
node web/tests/run.mjs --suite all --site "$site" | tee build/ci/web-tests.log || web_status=$?
# One closing line for the whole run (ctest's own summary scrolled past above the fuzzing).
total=$(grep -oE 'tests failed out of [0-9]+' build/ci/ctest-summary.log | grep -oE '[0-9]+$' || echo 0)
failed=$(grep -oE '[0-9]+ tests failed out of' build/ci/ctest-summary.log | grep -oE '^[0-9]+' || echo 0)
skipped=$(grep -c '(Skipped)' build/ci/ctest-summary.log || true)
web_passed=$(grep -oE 'web tests: [0-9]+ passed' build/ci/web-tests.log | grep -oE '[0-9]+' || echo 0)
web_failed=$(grep -oE 'web tests: [0-9]+ passed, [0-9]+ failed' build/ci/web-tests.log | grep -oE '[0-9]+ failed' | grep -oE '[0-9]+' || echo 0)
# A browser run that ended before its count still counts as a failure.
[ "$web_status" -ne 0 ] && [ "$web_failed" -eq 0 ] && web_failed=1
echo "tests: $((total - failed - skipped + web_passed)) passed, $((failed + web_failed)) failed, ${skipped} skipped"
exit "$web_status"
