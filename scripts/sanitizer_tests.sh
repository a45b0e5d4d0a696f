#!/usr/bin/env bash
# The real program under the address, leak and undefined-behaviour sanitizers where it starts,
# refuses bad input, reads and writes its files, is killed while saving and ends, headless and
# in a window. Built in the clang tree of the fuzzing (run scripts/fuzz.sh first), whose
# libraries already carry the sanitizers, so only the program itself is compiled on top. The
# whole suite under sanitizers is `ctest --preset asan`: too slow for every run.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/fuzz/build.ninja ] || { echo "sanitizer tests: build/fuzz is not configured (run scripts/fuzz.sh)"; exit 1; }
cmake --build build/fuzz --target tresselle tre_keep_libraries_loaded
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# Any report of undefined behaviour ends the program, as the asan preset's build does.
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ctest --test-dir build/fuzz -j2 --output-on-failure \
  -R '^exe\.(teardown|unreadable_files|data_folder|bad_numbers|headless_run|unknown_character|kill_while_saving|e2e_window|e2e_menu_window)$'
