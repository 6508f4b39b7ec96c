#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer and UndefinedBehaviorSanitizer on)
# and runs them. Every input that crashed a harness is left in build-fuzz/crashes; turn each into
# a regression test.
#
#   tools/run_fuzzers.sh [SECONDS] [HARNESS...]
#       A short check: each harness for SECONDS (default 60) on a scratch copy of its committed
#       corpus. The grown corpora, merged down to the inputs that add coverage, are left in
#       build-fuzz/corpus-min for refreshing tests/fuzz/corpus when that is worth a commit.
#   tools/run_fuzzers.sh --campaign SECONDS [HARNESS...]
#       A long run (hours, SECONDS each harness) that picks up where the last campaign stopped:
#       each harness keeps its corpus in build-fuzz/campaign/NAME (seeded from the committed one
#       the first time), and at the end the corpus is merged back into itself, keeping only the
#       inputs that add coverage. The executions of every campaign are added up in
#       build-fuzz/campaign/NAME.runs, and a line per harness says what this one reached.
#
# HARNESS names drop the fuzz_ prefix (draw_commands, program_input, ...); default: all.
# Runs are niced, so that builds on the same machine keep their share of it.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=check
if [ "${1:-}" = "--campaign" ]; then
  mode=campaign
  shift
fi
budget="${1:-60}"
shift || true
harnesses=(draw_commands number_text text_font_file stroke_font_file replay_script program_input)
if [ "$#" -gt 0 ]; then harnesses=("$@"); fi

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTINTO_FUZZ=ON -DTINTO_WINDOW=OFF -DTINTO_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target "${harnesses[@]/#/fuzz_}"

# The longest input of each harness: whole sessions for the program and the replay scripts,
# files of their real sizes for the fonts. Sessions are tried at full length from the start
# rather than grown slowly from a few bytes.
max_len_of() {
  case "$1" in
    program_input | replay_script) echo 16384 ;;
    stroke_font_file) echo 33000 ;;
    *) echo 8192 ;;
  esac
}
length_options_of() {
  case "$1" in
    program_input | replay_script) echo "-max_len=$(max_len_of "$1") -len_control=0" ;;
    *) echo "-max_len=$(max_len_of "$1")" ;;
  esac
}

# Faults of an earlier run are kept aside, so that the list at the end is this run's.
if [ -d build-fuzz/crashes ]; then
  mkdir -p build-fuzz/crashes.previous
  find build-fuzz/crashes -type f -exec mv -t build-fuzz/crashes.previous {} +
fi
mkdir -p build-fuzz/crashes
failed=()
summary=()
for name in "${harnesses[@]}"; do
  fuzzer=build-fuzz/tests/fuzz/fuzz_"$name"
  max_len=$(max_len_of "$name")
  if [ "$mode" = campaign ]; then
    work="build-fuzz/campaign/$name"
    if [ ! -d "$work" ]; then
      mkdir -p "$work"
      cp tests/fuzz/corpus/"$name"/* "$work"/
    fi
  else
    work="build-fuzz/corpus/$name"
    rm -rf "$work" && mkdir -p "$work"
    cp tests/fuzz/corpus/"$name"/* "$work"/
  fi
  log="build-fuzz/$name.log"
  echo "== fuzz_$name for ${budget}s ($mode)"
  # shellcheck disable=SC2046 # the length options are separate words
  if ! nice -n 10 "$fuzzer" -max_total_time="$budget" $(length_options_of "$name") -timeout=20 \
      -artifact_prefix=build-fuzz/crashes/"$name"- -print_final_stats=1 "$work" >"$log" 2>&1; then
    failed+=("$name")
    tail -n 40 "$log" >&2
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
  runs=${runs:-0}

  if [ "$mode" = campaign ]; then
    # The corpus is merged back into itself: only inputs that add coverage are kept.
    merged="build-fuzz/campaign/$name.merged"
    rm -rf "$merged" && mkdir -p "$merged"
    nice -n 10 "$fuzzer" -merge=1 -max_len="$max_len" "$merged" "$work" >/dev/null 2>&1 &&
      rm -rf "$work" && mv "$merged" "$work"
    total_file="build-fuzz/campaign/$name.runs"
    total=$(($(cat "$total_file" 2>/dev/null || echo 0) + runs))
    echo "$total" >"$total_file"
    inputs=$(find "$work" -type f | wc -l)
    summary+=("fuzz_$name: $runs runs in ${budget}s, $coverage, $inputs inputs; $total runs in all")
  else
    merged="build-fuzz/corpus-min/$name"
    rm -rf "$merged" && mkdir -p "$merged"
    nice -n 10 "$fuzzer" -merge=1 -max_len="$max_len" "$merged" "$work" >/dev/null 2>&1 || true
    summary+=("fuzz_$name: $runs runs in ${budget}s, $coverage")
  fi
done

printf '%s\n' "${summary[@]}"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzers that found a fault: ${failed[*]}; inputs in build-fuzz/crashes:" >&2
  ls -1 build-fuzz/crashes >&2
  exit 1
fi
if [ "$mode" = campaign ]; then
  echo "no faults found; the corpora in build-fuzz/campaign carry on next time"
else
  echo "no faults found; merged corpora in build-fuzz/corpus-min"
fi
