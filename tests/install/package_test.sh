#!/usr/bin/env bash
# The Debian package as `make deb` builds it: its dependencies found from the binaries, lintian
# without errors, apt able to install it here, and its contents unpacked into a scratch root
# (dpkg -x) checked like any installed tree.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD_DIR=$1
SOURCE_DIR=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed; the package is not tested"; exit 77; }
done
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
source "$SOURCE_DIR/tests/install/check_installed.sh"

cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$SCRATCH/out" >"$SCRATCH/cpack.log" 2>&1 ||
  { cat "$SCRATCH/cpack.log"; fail "cpack failed"; }
debs=("$SCRATCH"/out/tinto_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single tinto_*.deb"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libpng libsdl2; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian finds errors in the package"
else
  skipped lintian
fi

if command -v apt-get >/dev/null; then
  # A dry run: apt resolves the dependencies exactly as for a real install, changing nothing.
  apt-get install --simulate "$deb" >"$SCRATCH/apt.log" 2>&1 ||
    { cat "$SCRATCH/apt.log"; fail "apt-get cannot install the package"; }
fi

dpkg-deb -x "$deb" "$SCRATCH/root"
ROOT="$SCRATCH/root/usr"
check_installed
echo "package: ok"
