#!/usr/bin/env bash
# Measures the window host for real under a private Xvfb display: the time from launch until
# the window shows, and the CPU the program uses over 10 s of waiting in each screen (goal:
# under 1% of a core).
#   tools/measure_idle.sh [path/to/tinto]
set -euo pipefail
cd "$(dirname "$0")/.."
binary="${1:-build/tinto/tinto}"
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$program_pid" "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1
export DISPLAY="$display"

start_ns=$(date +%s%N)
"$binary" &
program_pid=$!
xdotool search --sync --onlyvisible --name TINTO >/dev/null
shown_ns=$(date +%s%N)
echo "start-up to a shown window: $(( (shown_ns - start_ns) / 1000000 )) ms"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }
measure() {
  local label="$1" before after hz
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks)
  sleep 10
  after=$(cpu_ticks)
  awk -v b="$before" -v a="$after" -v hz="$hz" -v l="$label" \
    'BEGIN { printf "idle CPU in the %s screen: %.2f%% of a core\n", l, (a - b) / hz / 10 * 100 }'
}

sleep 8  # the start-up screen with its fade
window=$(xdotool search --onlyvisible --name TINTO | head -1)
measure EGA
xdotool key --window "$window" alt+v
sleep 1
measure VGA
xdotool key --window "$window" alt+h
sleep 1
measure 256
xdotool key --window "$window" Escape
wait "$program_pid" || true
