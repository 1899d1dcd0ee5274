#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian package as a user meets it: install_test.sh DEB FIXTURE [DISPLAY]
# Lintian finds no error; the package holds what a desktop application installs; once installed
# with apt-get, quillfold is on PATH, .quillfold files are its documents, the program opens a
# file on the X server DISPLAY (when given) and quits on Ctrl+Q; once removed, nothing of it is
# left in /usr. The debug package beside it (quillfold-dbgsym_VERSION_ARCH.ddeb) holds the
# debug file that crash reports are symbolicated with, found by the installed program's build id.
# It installs the package and purges it after, so it refuses to start where a quillfold package is
# installed already (or its settings are left): that copy stays as it was.
set -euo pipefail
deb="$(realpath "$1")"
fixture="$(realpath "$2")"
display="${3:-}"
id=org.quillfold.Quillfold

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! sudo -n true 2>/dev/null; then
    echo "SKIP: installing the package needs root or sudo without a password"
    exit 0
  fi
  sudo="sudo -n"
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# dpkg knows a package that is installed, half installed or removed with its settings kept.
installedBefore="$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' quillfold 2>/dev/null || true)"
if [ -n "$installedBefore" ] && [ "${installedBefore:0:2}" != "un" ]; then
  echo "FAIL: quillfold ${installedBefore:3} is on this machine (dpkg state '${installedBefore:0:2}')." >&2
  echo "This test installs the package and purges it after, which would take that copy with it," >&2
  echo "so it leaves it alone. To run the test, remove it first: sudo apt-get purge quillfold" >&2
  exit 1
fi
echo "== this test installs quillfold and purges it again when it ends"

apt() {
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q "$@" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get $* failed"; }
}

# readelf complains on stderr of a debug file's missing program interpreter yet reads it well;
# its messages are kept for the failure they explain.
readelf_of() {
  readelf "$@" 2>"$work/readelf.log" || fail "readelf $* failed: $(cat "$work/readelf.log")"
}

# The GNU build id of an ELF file, in hex; empty when it has none.
build_id() {
  readelf_of -n "$1" | sed -n 's/^ *Build ID: \([0-9a-f]*\)$/\1/p'
}

has_section() {
  local sections
  sections="$(readelf_of -S -W "$1")" || exit 1
  grep -q " $2 " <<<"$sections"
}

work="$(mktemp -d)"
installed=0
cleanup() {
  [ "$installed" -eq 1 ] && apt remove --purge quillfold
  rm -rf "$work"
}
trap cleanup EXIT

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

echo "== contents"
version="$(dpkg-deb -f "$deb" Version)"
dpkg-deb -x "$deb" "$work/root"
(cd "$work/root" && find . ! -type d | sort) >"$work/files"
{
  echo ./usr/bin/quillfold
  echo "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/quillfold/libquillfold-application.so"
  echo "./usr/share/applications/$id.desktop"
  echo ./usr/share/doc/quillfold/changelog.gz
  echo ./usr/share/doc/quillfold/copyright
  for size in 16 22 24 32 48 64 128 256 512; do
    echo "./usr/share/icons/hicolor/${size}x$size/apps/$id.png"
  done
  echo "./usr/share/icons/hicolor/scalable/apps/$id.svg"
  echo ./usr/share/man/man1/quillfold.1.gz
  echo "./usr/share/metainfo/$id.metainfo.xml"
  echo ./usr/share/mime/packages/quillfold.xml
  echo ./usr/share/quillfold/help/index.html
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package holds other files than expected"
for png in "$work"/root/usr/share/icons/hicolor/*/apps/*.png; do
  size="$(basename "$(dirname "$(dirname "$png")")")"
  file "$png" | grep -q "PNG image data, ${size/x/ x }," || fail "$png is not $size: $(file "$png")"
done
grep -q "version=\"$version\"" "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"
zcat "$work/root/usr/share/man/man1/quillfold.1.gz" | grep -q "Quillfold $version" ||
  fail "the man page is not of version $version"

echo "== relations"
dpkg-deb -f "$deb" Depends | grep -q "libenchant-2-2" || fail "the package does not depend on Enchant"
[ "$(dpkg-deb -f "$deb" Recommends)" = "hunspell-en-us | hunspell-dictionary" ] ||
  fail "the package does not recommend a spelling dictionary"

echo "== install"
apt install "$deb"
installed=1
dpkg-query -L quillfold | sort >"$work/installed"

echo "== debug file"
ddeb="$(dirname "$deb")/quillfold-dbgsym_${version}_$(dpkg-deb -f "$deb" Architecture).ddeb"
[ -f "$ddeb" ] || fail "no debug package $ddeb beside the package"
dpkg-deb -x "$ddeb" "$work/debug" || fail "$ddeb is not a Debian package"
binary_id="$(build_id /usr/bin/quillfold)" || fail "readelf cannot read /usr/bin/quillfold"
[ -n "$binary_id" ] || fail "the installed quillfold has no build id"
debug="$work/debug/usr/lib/debug/.build-id/${binary_id:0:2}/${binary_id:2}.debug"
[ -f "$debug" ] || fail "the debug package has no file for build id $binary_id, only: $(
  cd "$work/debug" && find . ! -type d)"
[ "$(build_id "$debug")" = "$binary_id" ] || fail "the debug file's build id is not $binary_id"
has_section "$debug" .debug_info || fail "the debug file holds no DWARF debug info"
! has_section /usr/bin/quillfold .debug_info || fail "the installed quillfold is not stripped"
# The debug info must turn an address into a source line, as the crash server will.
address="$(nm "$debug" | sed -n 's/^\([0-9a-f]*\) T main$/\1/p')"
[ -n "$address" ] || fail "the debug file has no symbol for main"
line="$(addr2line -e "$debug" "$address")" || fail "addr2line cannot read the debug file"
[[ "$line" == *main.cpp:[0-9]* ]] || fail "the debug file places main at '$line'"

# The program's settings, recovery files and socket stay in a home of the test's own, and
# xdg-mime answers from the system's databases alone, as on a desktop it does not know.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_RUNTIME_DIR="$work/home/runtime" XDG_CACHE_HOME="$work/home/cache"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_DATA_DIRS XDG_CONFIG_DIRS XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
  GNOME_DESKTOP_SESSION_ID
hash -r

[ "$(command -v quillfold)" = /usr/bin/quillfold ] || fail "quillfold on PATH is not /usr/bin's"
answer="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM quillfold --version)" ||
  fail "quillfold --version failed without a display"
[ "$answer" = "quillfold $version" ] || fail "quillfold --version printed '$answer'"
answer="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM quillfold --help)" ||
  fail "quillfold --help failed without a display"
grep -q '^Usage: quillfold \[options\]' <<<"$answer" || fail "quillfold --help printed '$answer'"

cp "$fixture" "$work/day.quillfold"
type="$(xdg-mime query filetype "$work/day.quillfold")"
[ "$type" = application/x-quillfold ] || fail "xdg-mime gives $type for a .quillfold file"
default="$(xdg-mime query default application/x-quillfold)"
[ "$default" = "$id.desktop" ] || fail "xdg-mime gives '$default' as the default application"

if [ -n "$display" ]; then
  echo "== start on $display"
  DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_SESSION_TYPE=x11 \
    QUILLFOLD_CRASH_REPORT_ENDPOINT="" quillfold "$work/day.quillfold" >"$work/stdout" \
    2>"$work/stderr" &
  app=$!
  window="$(DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --name day.quillfold |
    head -n1)" || fail "no window for day.quillfold: $(cat "$work/stderr")"
  DISPLAY="$display" xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+q
  deadline=$((SECONDS + 20))
  while kill -0 "$app" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  kill -0 "$app" 2>/dev/null && { kill "$app"; fail "quillfold did not quit on Ctrl+Q"; }
  wait "$app" || fail "quillfold ended with $?: $(cat "$work/stderr")"
else
  echo "SKIP: no X server, so the installed program is not started"
fi

echo "== remove"
apt remove --purge quillfold
installed=0
# What the package installed is gone, but for folders that other packages own as well.
while read -r path; do
  [ -e "$path" ] || continue
  [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  fail "$path is left after removal"
done <"$work/installed"
# The caches that Debian's triggers rebuild forget it too.
[ ! -e /usr/share/mime/application/x-quillfold.xml ] || fail "the MIME database still has the type"
! grep -qs quillfold /usr/share/applications/mimeinfo.cache ||
  fail "the desktop database still names quillfold"
echo "the package was checked, installed, started and removed: $(basename "$deb")"
