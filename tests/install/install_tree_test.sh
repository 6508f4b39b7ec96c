#!/usr/bin/env bash
# cmake --install into a staging folder, as `make install DESTDIR=...` does: the tree is checked
# and then removed again through its install manifest, leaving no file behind.
# Usage: install_tree_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD_DIR=$1
SOURCE_DIR=$2
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
source "$SOURCE_DIR/tests/install/check_installed.sh"

STAGE="$SCRATCH/stage"
DESTDIR="$STAGE" cmake --install "$BUILD_DIR" --prefix /usr >"$SCRATCH/install.log" ||
  { cat "$SCRATCH/install.log"; fail "cmake --install failed"; }
# Packaging writes the same manifest; keep this install's list at once.
cp "$BUILD_DIR/install_manifest.txt" "$SCRATCH/manifest.txt"
ROOT="$STAGE/usr"
check_installed

DESTDIR="$STAGE" cmake -DMANIFEST="$SCRATCH/manifest.txt" -P "$SOURCE_DIR/dist/uninstall.cmake"
left=$(find "$STAGE" -type f)
[ -z "$left" ] || fail "uninstalling left files behind: $left"
echo "install and uninstall: ok"
