#!/usr/bin/env bash
# Measures the program in a real window on private Xvfb displays, and beside it, in the same run,
# a peer colour picker (gpick, where installed) and a plain X11 client, so that every figure has
# its limit next to it:
#   - start-up: from launch until the window shows and until its first picture is in it;
#   - idle CPU in each screen (goal: under 1% of a core; a blinking cursor under 0.5% at 640x480
#     and under 1% at 1280x960; no blink under 0.1%), with the X server's CPU beside it;
#   - pointer motion: CPU while the pointer sweeps over the picture at 90 moves a second, at
#     640x480 and at 1280x960 (goal: at most twice the peer's), beside a plain X11 client that
#     redraws only the pointer's two 16x16 areas at the same rate;
#   - key latency: from a key press to the window's first change (goal: median at most 20 ms);
#   - resident memory (goal: at most 20 MB on the software path);
#   - the same for the window library's renderer (TINTO_PRESENT=renderer), the other presenting
#     path, so that the choice between the two can be checked on this display.
#   tools/measure_idle.sh [path/to/tinto] [seconds per figure, default 10]
# The probe that drives the pointer and watches the window is built beside the program
# (target x11_probe; needs libxtst-dev and libxdamage-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
binary="${1:-build/tinto/tinto}"
seconds="${2:-10}"
probe="${PROBE:-$(dirname "$(dirname "$binary")")/tools/x11_probe}"
rate=90
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "measure_idle: $tool is not installed" >&2; exit 1; }
done
[ -x "$binary" ] || { echo "measure_idle: no $binary (build the tinto target)" >&2; exit 1; }
[ -x "$probe" ] || { echo "measure_idle: no $probe (build the x11_probe target)" >&2; exit 1; }
peer=""
command -v gpick >/dev/null && peer=gpick

work=$(mktemp -d)
xvfb_pid=""
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# The programs keep their settings in the scratch folder, not in the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_CONFIG_HOME"

# Xvfb picks a free display itself and writes its number to descriptor 3. The screen's size
# decides the window's: the program takes the largest whole multiple of 640x480 that fits.
start_display() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    grep -q . "$work/display" 2>/dev/null && break
    sleep 0.1
  done
  grep -q . "$work/display" || { echo "measure_idle: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -1 "$work/display")"
  xdotool mousemove 0 0
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Whether the window's picture has anything but black in it.
lit() { [ -n "$(import -window "$1" -depth 8 rgb:- 2>/dev/null | tr -d '\000' | head -c 1)" ]; }
# CPU time in nanoseconds, summed over the process's threads: the scheduler's own account, fine
# enough for an idle program (the kernel's 10 ms ticks would count 0.1% of 10 s as one tick).
ns_per_second=1000000000
# A thread that ends while it is read is left out rather than ending the script.
cpu_ns() {
  local sum=0 task value
  for task in /proc/"$1"/task/*/schedstat; do
    read -r value _ 2>/dev/null <"$task" || continue
    sum=$((sum + value))
  done
  echo "$sum"
}
rss_mb() { awk '/VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }

# Launches a program and waits for its window; sets `pid` and `window`, prints the start-up.
launch() {
  local label="$1" start shown first
  shift
  start=$(now_ms)
  "$@" >"$work/$label.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  window=""
  until [ -n "$window" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "measure_idle: $label ended:" >&2; cat "$work/$label.log" >&2; exit 1; }
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  done
  shown=$(now_ms)
  until lit "$window"; do sleep 0.01; done
  first=$(now_ms)
  printf "%s start-up: window shown after %d ms, first picture after %d ms (window %s)\n" \
    "$label" $((shown - start)) $((first - start)) \
    "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
}

# CPU of a process and of the X server over `seconds`, while the command given (if any) runs.
measure() {
  local label="$1" target="$2" program_before server_before program_after server_after
  shift 2
  program_before=$(cpu_ns "$target")
  server_before=$(cpu_ns "$xvfb_pid")
  if [ $# -gt 0 ]; then "$@"; else sleep "$seconds"; fi
  program_after=$(cpu_ns "$target")
  server_after=$(cpu_ns "$xvfb_pid")
  awk -v p=$((program_after - program_before)) -v s=$((server_after - server_before)) \
    -v hz="$ns_per_second" -v t="$seconds" -v l="$label" \
    'BEGIN { printf "%-44s %5.2f%% of a core, X server %5.2f%%\n", l ":", p / hz / t * 100, s / hz / t * 100 }'
}

motion() { "$probe" motion "$1" "$seconds" "$rate"; }
# One key at a time, with time to act on it: a key that is still waiting when F1 arrives would
# end the help at once, as on the PC.
press() {
  xdotool key "$1"
  sleep 0.5
}

# The program through one session of screens. `full` adds the screens without a blink, the help
# screens and the key latency; the label says which presenting path runs.
run_tinto() {
  local label="$1" full="$2"
  shift 2
  launch "$label" env "$@" "$binary"
  tinto_pid=$pid
  tinto_window=$window
  sleep 8  # the start-up screen with its fade
  xdotool windowfocus --sync "$tinto_window"
  if [ "$full" = yes ]; then
    measure "$label idle, EGA screen" "$tinto_pid"
    press alt+v
    measure "$label idle, VGA screen" "$tinto_pid"
    read -r median largest count < <("$probe" keys "$tinto_window" Right Left 20)
    echo "$label key to picture (VGA, Right and Left): median $median ms, largest $largest ms ($count keys)"
  else
    press alt+v
  fi
  xdotool mousemove --window "$tinto_window" 10 10
  measure "$label pointer motion, VGA ($rate moves/s)" "$tinto_pid" motion "$tinto_window"
  press alt+Insert
  measure "$label idle, VGA editing mode (blinking bar)" "$tinto_pid"
  press Escape
  if [ "$full" = yes ]; then
    press F1
    measure "$label idle, help over VGA" "$tinto_pid"
    press space
  fi
  press alt+h
  measure "$label idle, 256 screen (blinking bar)" "$tinto_pid"
  if [ "$full" = yes ]; then
    press F1
    measure "$label idle, help over 256" "$tinto_pid"
    press space
  fi
  echo "$label resident memory: $(rss_mb "$tinto_pid") MB"
  press Escape
  for _ in $(seq 100); do
    kill -0 "$tinto_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$tinto_pid" 2>/dev/null; then
    echo "measure_idle: $label did not end after Esc" >&2
    exit 1
  fi
  wait "$tinto_pid" || true
}

for size in 640x480 1280x960; do
  case "$size" in
    640x480) start_display 1024x768x24 ;;
    1280x960) start_display 1600x1200x24 ;;
  esac
  echo "--- window $size"
  if [ "$size" = 640x480 ]; then
    run_tinto tinto yes
    # The other presenting path, for the choice between them on this display.
    run_tinto tinto-renderer no TINTO_PRESENT=renderer
  else
    run_tinto tinto no
  fi

  # The same pointer motion through a plain X11 client that redraws only what the pointer
  # touches: the limit for this display.
  geometry=${size/x/ }
  server_before=$(cpu_ns "$xvfb_pid")
  plain_cpu=$("$probe" plain $geometry "$seconds" "$rate")
  server_after=$(cpu_ns "$xvfb_pid")
  awk -v c="$plain_cpu" -v s=$((server_after - server_before)) -v hz="$ns_per_second" -v t="$seconds" \
    -v l="plain X11, two 16x16 areas a move ($rate/s)" \
    'BEGIN { printf "%-44s %5.2f%% of a core, X server %5.2f%%\n", l ":", c, s / hz / t * 100 }'

  if [ -n "$peer" ]; then
    launch "$peer" "$peer"
    peer_pid=$pid
    peer_window=$window
    sleep 3
    measure "$peer idle" "$peer_pid"
    xdotool mousemove --window "$peer_window" 10 10
    measure "$peer pointer motion ($rate moves/s)" "$peer_pid" motion "$peer_window"
    echo "$peer resident memory: $(rss_mb "$peer_pid") MB"
    kill "$peer_pid" 2>/dev/null || true
    wait "$peer_pid" 2>/dev/null || true
  fi
done
