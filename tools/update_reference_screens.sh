#!/bin/sh
# Regenerates the reference pictures of the palette editor's screens, tests/app/reference/*.png,
# by running tests/app/reference/screens.replay through the replay tool. Run it after a change
# that is meant to change what a screen shows, look at the new pictures, and commit them.
#
#   tools/update_reference_screens.sh [BUILD_DIR]     (BUILD_DIR defaults to build)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
case "$build" in
  /*) ;;
  *) build="$(pwd)/$build" ;;
esac

# A new build folder needs no window host: the replay tool runs headless.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DTINTO_WINDOW=OFF -DTINTO_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target tinto-replay

# The replay tool writes its pictures relative to the current directory.
cd "$root/tests/app/reference"
"$build/tools/tinto-replay" screens.replay
echo "updated: $(ls "$root"/tests/app/reference/*.png | xargs -n1 basename | tr '\n' ' ')"
