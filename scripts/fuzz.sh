#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (and address and undefined-behaviour
# sanitizers) and runs each for SECONDS (default 20) from its seed corpus. New inputs go to a
# scratch folder, never into the repository; a crash fails the run and leaves its reproducer in
# build/fuzz/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
bash scripts/bootstrap.sh
targets=(nrbf_fuzz character_record_fuzz preferences_fuzz promotion_text_fuzz)
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRE_FUZZ=ON -DTRE_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz --target "${targets[@]}"
mkdir -p build/fuzz/crashes
for t in "${targets[@]}"; do
  scratch=$(mktemp -d)
  cp tests/fuzz/corpus/"$t"/* "$scratch"/
  echo "fuzz: $t for ${seconds}s"
  if ! ./build/fuzz/tests/fuzz/"$t" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
      -artifact_prefix=build/fuzz/crashes/"$t"- "$scratch" > build/fuzz/"$t".log 2>&1; then
    tail -40 build/fuzz/"$t".log
    rm -rf "$scratch"
    echo "fuzz: $t found a failure (reproducer in build/fuzz/crashes)"
    exit 1
  fi
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' build/fuzz/"$t".log | tr '\n' ' '
  echo
  rm -rf "$scratch"
done
