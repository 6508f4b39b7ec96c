#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a fixed budget (seconds, default
# 60) on a scratch copy of its committed corpus. A crash leaves its input in build-fuzz/crashes;
# turn every one into a regression test.
#   tools/run_fuzzers.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${1:-60}"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTINTO_FUZZ=ON -DTINTO_WINDOW=OFF -DTINTO_BENCH=OFF >/dev/null
harnesses=(draw_commands number_text text_font_file stroke_font_file replay_script)
cmake --build build-fuzz -j2 --target "${harnesses[@]/#/fuzz_}"
mkdir -p build-fuzz/crashes
for name in "${harnesses[@]}"; do
  work="build-fuzz/corpus/$name"
  rm -rf "$work" && mkdir -p "$work" && cp tests/fuzz/corpus/"$name"/* "$work"/
  echo "== fuzz_$name for ${budget}s"
  build-fuzz/tests/fuzz/fuzz_"$name" -max_total_time="$budget" -artifact_prefix=build-fuzz/crashes/"$name"- \
    -max_len=8192 "$work"
done
