#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (and address and undefined-behaviour
# sanitizers) and runs each for SECONDS (default 20) from its seed corpus. New inputs go to a
# scratch folder, never into the repository; a crash fails the run and leaves its reproducer in
# build/fuzz/crashes. First a target with undefined behaviour planted in it must fail with the
# sanitizer's report, which shows that such a report in a parser would fail this run too.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
bash scripts/bootstrap.sh
targets=(nrbf_fuzz character_record_fuzz preferences_fuzz promotion_text_fuzz)
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRE_FUZZ=ON -DTRE_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz --target "${targets[@]}" planted_overflow_fuzz
mkdir -p build/fuzz/crashes

# fuzz NAME CORPUS SECONDS ARTIFACTS: libFuzzer's status; its output in build/fuzz/NAME.log.
fuzz() {
  local scratch status=0
  scratch=$(mktemp -d)
  cp "$2"/* "$scratch"/
  ./build/fuzz/tests/fuzz/"$1" -max_total_time="$3" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$4" "$scratch" > build/fuzz/"$1".log 2>&1 || status=$?
  rm -rf "$scratch"
  return "$status"
}

planted=$(mktemp -d)
if fuzz planted_overflow_fuzz tests/fuzz/planted/corpus 10 "$planted/"; then
  rm -rf "$planted"
  tail -20 build/fuzz/planted_overflow_fuzz.log
  echo "fuzz: the planted undefined behaviour did not fail the run (is -fno-sanitize-recover=undefined set?)"
  exit 1
fi
rm -rf "$planted"
grep -q 'runtime error: signed integer overflow' build/fuzz/planted_overflow_fuzz.log || {
  tail -20 build/fuzz/planted_overflow_fuzz.log
  echo "fuzz: the planted target failed without the sanitizer's report of its overflow"
  exit 1
}
echo "fuzz: the planted undefined behaviour fails the run, as it must"

for t in "${targets[@]}"; do
  echo "fuzz: $t for ${seconds}s"
  if ! fuzz "$t" tests/fuzz/corpus/"$t" "$seconds" build/fuzz/crashes/"$t"-; then
    tail -40 build/fuzz/"$t".log
    echo "fuzz: $t found a failure (reproducer in build/fuzz/crashes)"
    exit 1
  fi
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' build/fuzz/"$t".log | tr '\n' ' '
  echo
done
