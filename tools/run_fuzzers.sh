#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer and UndefinedBehaviorSanitizer on)
# and runs each for a fixed budget on a scratch copy of its committed corpus. Every input that
# crashed a harness is left in build-fuzz/crashes; turn each into a regression test. The grown
# corpora, merged down to the inputs that add coverage, are left in build-fuzz/corpus-min for
# refreshing tests/fuzz/corpus when that is worth a commit.
#   tools/run_fuzzers.sh [SECONDS] [HARNESS...]
# HARNESS names drop the fuzz_ prefix (draw_commands, program_input, ...); default: all.
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${1:-60}"
shift || true
harnesses=(draw_commands number_text text_font_file stroke_font_file replay_script program_input)
if [ "$#" -gt 0 ]; then harnesses=("$@"); fi

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTINTO_FUZZ=ON -DTINTO_WINDOW=OFF -DTINTO_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target "${harnesses[@]/#/fuzz_}"

# Faults of an earlier run are kept aside, so that the list at the end is this run's.
if [ -d build-fuzz/crashes ]; then
  mkdir -p build-fuzz/crashes.previous
  find build-fuzz/crashes -type f -exec mv -t build-fuzz/crashes.previous {} +
fi
mkdir -p build-fuzz/crashes
failed=()
for name in "${harnesses[@]}"; do
  work="build-fuzz/corpus/$name"
  merged="build-fuzz/corpus-min/$name"
  rm -rf "$work" "$merged" && mkdir -p "$work" "$merged"
  cp tests/fuzz/corpus/"$name"/* "$work"/
  echo "== fuzz_$name for ${budget}s"
  if ! build-fuzz/tests/fuzz/fuzz_"$name" -max_total_time="$budget" -max_len=8192 -timeout=20 \
      -artifact_prefix=build-fuzz/crashes/"$name"- -print_final_stats=1 "$work"; then
    failed+=("$name")
  fi
  build-fuzz/tests/fuzz/fuzz_"$name" -merge=1 -max_len=8192 "$merged" "$work" >/dev/null 2>&1 || true
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzers that found a fault: ${failed[*]}; inputs in build-fuzz/crashes:" >&2
  ls -1 build-fuzz/crashes >&2
  exit 1
fi
echo "no faults found; merged corpora in build-fuzz/corpus-min"
