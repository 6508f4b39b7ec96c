#!/usr/bin/env bash
# Measures the program in a real window on a private Xvfb display: the time from launch until
# its window shows and until the first picture of the program is in it, and the CPU it uses while
# it waits for the user in each screen (goal: under 1% of a core). The X server's own CPU is shown
# beside it, since every picture the program presents is work for the server too.
#   tools/measure_idle.sh [path/to/tinto] [seconds per screen, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
binary="${1:-build/tinto/tinto}"
seconds="${2:-10}"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "measure_idle: $tool is not installed" >&2; exit 1; }
done
[ -x "$binary" ] || { echo "measure_idle: no $binary (build the tinto target)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  grep -q . "$work/display" 2>/dev/null && break
  sleep 0.1
done
grep -q . "$work/display" || { echo "measure_idle: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
xdotool mousemove 0 0

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Whether the window's picture has anything but black in it.
lit() { [ -n "$(import -window "$1" -depth 8 rgb:- 2>/dev/null | tr -d '\000' | head -c 1)" ]; }

start_ms=$(now_ms)
SDL_AUDIODRIVER=dummy "$binary" >"$work/tinto.log" 2>&1 &
program_pid=$!
window=""
until [ -n "$window" ]; do
  kill -0 "$program_pid" 2>/dev/null || { echo "measure_idle: tinto ended:" >&2; cat "$work/tinto.log" >&2; exit 1; }
  window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -1 || true)
done
shown_ms=$(now_ms)
until lit "$window"; do sleep 0.02; done
first_frame_ms=$(now_ms)
echo "start-up: window shown after $((shown_ms - start_ms)) ms, first picture after $((first_frame_ms - start_ms)) ms"

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
measure() {
  local label="$1" program_before server_before program_after server_after
  sleep 1  # let the screen settle
  program_before=$(cpu_ticks "$program_pid")
  server_before=$(cpu_ticks "$xvfb_pid")
  sleep "$seconds"
  program_after=$(cpu_ticks "$program_pid")
  server_after=$(cpu_ticks "$xvfb_pid")
  awk -v p=$((program_after - program_before)) -v s=$((server_after - server_before)) \
    -v hz="$hz" -v t="$seconds" -v l="$label" \
    'BEGIN { printf "idle CPU, %-22s tinto %5.2f%% of a core, X server %5.2f%%\n", l ":", p / hz / t * 100, s / hz / t * 100 }'
}
# One key at a time, with time to act on it: a key that is still waiting when F1 arrives would
# end the help at once, as on the PC.
press() {
  xdotool key "$1"
  sleep 0.5
}

sleep 8  # the start-up screen with its fade
xdotool windowfocus --sync "$window"
measure "EGA screen"
press alt+v
measure "VGA screen"
press alt+Insert
measure "VGA editing mode"
press Escape
press F1
measure "help over VGA"
press space
press alt+h
measure "256-colour screen"
press F1
measure "help over 256"
press space
press Escape
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "measure_idle: tinto did not end after Esc" >&2
  exit 1
fi
wait "$program_pid" || true
program_pid=""
