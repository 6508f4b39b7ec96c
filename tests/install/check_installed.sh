# Checks a tree as the program is installed into it: every file in its freedesktop place, the
# validators of each kind of file where they are installed, and the installed programs running.
# Sourced by the install and package tests, which set ROOT (the prefix as installed, e.g.
# STAGE/usr), SOURCE_DIR and SCRATCH, and call check_installed.

APP_ID=io.github.tinto_palette.Tinto
ICON_SIZES="16 32 48 64 128 256"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skipped() { echo "skipped: $* is not installed"; }

check_files() {
  local expected="bin/tinto bin/tinto-replay
share/applications/$APP_ID.desktop
share/metainfo/$APP_ID.metainfo.xml
share/icons/hicolor/scalable/apps/$APP_ID.svg
share/man/man1/tinto.1.gz share/man/man1/tinto-replay.1.gz
share/doc/tinto/copyright share/doc/tinto/changelog.gz"
  for size in $ICON_SIZES; do
    expected="$expected share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
  done
  for file in $expected; do
    [ -f "$ROOT/$file" ] || fail "$file was not installed"
  done
  [ -x "$ROOT/bin/tinto" ] && [ -x "$ROOT/bin/tinto-replay" ] || fail "the programs are not executable"
  # Nothing else: a stray file would be installed on every user's machine.
  local extra
  extra=$(cd "$ROOT" && find . -type f | sed 's|^\./||' | sort | \
          comm -23 - <(printf '%s\n' $expected | sort))
  [ -z "$extra" ] || fail "unexpected files installed: $extra"
  for size in $ICON_SIZES; do
    local png="$ROOT/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
  done
  grep -qx "Exec=tinto" "$ROOT/share/applications/$APP_ID.desktop" || fail "the menu entry starts no tinto"
  grep -qx "Icon=$APP_ID" "$ROOT/share/applications/$APP_ID.desktop" || fail "the menu entry has another icon"
}

check_validators() {
  if command -v desktop-file-validate >/dev/null; then
    local out
    out=$(desktop-file-validate "$ROOT/share/applications/$APP_ID.desktop" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
  else
    skipped desktop-file-validate
  fi
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$ROOT/share/metainfo/$APP_ID.metainfo.xml" ||
      fail "appstreamcli rejects the metainfo"
  else
    skipped appstreamcli
  fi
  if command -v man >/dev/null && command -v groff >/dev/null; then
    for page in tinto tinto-replay; do
      local file="$ROOT/share/man/man1/$page.1.gz" warnings
      # As a user's man shows it, with every warning groff has switched on.
      warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
                 man --warnings=w -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
      [ -z "$warnings" ] || fail "$page(1) renders with warnings: $warnings"
      LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "EXIT STATUS" ||
        fail "$page(1) renders without its EXIT STATUS section"
    done
  else
    skipped "man or groff"
  fi
}

check_programs() {
  # The installed replay tool runs the whole program from a script and writes its picture,
  # the same as the reference picture of that screen.
  local work="$SCRATCH/run"
  mkdir -p "$work"
  printf 'key Alt+V\nshot vga.png\n' > "$work/vga.replay"
  (cd "$work" && "$ROOT/bin/tinto-replay" vga.replay) || fail "the installed tinto-replay failed"
  [ "$(identify -format '%#' "$work/vga.png")" = \
    "$(identify -format '%#' "$SOURCE_DIR/tests/app/reference/vga.png")" ] ||
    fail "the installed tinto-replay drew another VGA screen than the reference"
  local status=0
  "$ROOT/bin/tinto-replay" >/dev/null 2>&1 || status=$?
  [ $status = 2 ] || fail "the installed tinto-replay without a script does not exit with 2"
  # The window program needs a display to open its window, but it answers --version without
  # one, which it can only do when every library it was linked with is found.
  local version
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/bin/tinto" --version 2>&1) ||
    fail "the installed tinto --version failed: $version"
  [ "$version" = "tinto $(sed -n 's/^project(tinto VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")" ] ||
    fail "the installed tinto --version says: $version"
  status=0
  "$ROOT/bin/tinto" --bogus >/dev/null 2>&1 || status=$?
  [ $status = 2 ] || fail "the installed tinto with an unknown argument does not exit with 2"
}

check_installed() {
  check_files
  check_validators
  check_programs
}
