#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, runs every test, then
# fuzzes each parser of outside input for a short while, runs the program's own tests under
# the sanitizers (scripts/sanitizer_tests.sh), and then the browser tests of the web build's
# platform services in headless Chromium (web/tests/run.mjs). Arguments go to ctest.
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
# The platform services alone for now: the game's own suite (--suite all, on the site that
# `scripts/web.sh --build-only` makes) joins once the web build plays in a browser.
node web/tests/run.mjs --suite platform | tee build/ci/web-tests.log
# One closing line for the whole run (ctest's own summary scrolled past above the fuzzing).
total=$(grep -oE 'tests failed out of [0-9]+' build/ci/ctest-summary.log | grep -oE '[0-9]+$' || echo 0)
failed=$(grep -oE '[0-9]+ tests failed out of' build/ci/ctest-summary.log | grep -oE '^[0-9]+' || echo 0)
skipped=$(grep -c '(Skipped)' build/ci/ctest-summary.log || true)
web_passed=$(grep -oE 'web tests: [0-9]+ passed' build/ci/web-tests.log | grep -oE '[0-9]+' || echo 0)
web_failed=$(grep -oE 'web tests: [0-9]+ passed, [0-9]+ failed' build/ci/web-tests.log | grep -oE '[0-9]+ failed' | grep -oE '[0-9]+' || echo 0)
echo "tests: $((total - failed - skipped + web_passed)) passed, $((failed + web_failed)) failed, ${skipped} skipped"
