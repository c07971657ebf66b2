#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a throw-away
# root with dpkg -x and runs the installed programs from there.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
skip=77
for tool in dpkg-deb cpack; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (install dpkg-dev and cmake)"
    exit $skip
  fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/out/tavrel_*.deb)
dpkg-deb --field "$deb" Depends | grep -q "libqt6webenginewidgets6" || fail "no library dependencies from dpkg-shlibdeps"
dpkg-deb --field "$deb" Depends | grep -q "gstreamer1.0-plugins-good" || fail "no GStreamer plugins in Depends"
dpkg-deb --field "$deb" Depends | grep -q "bubblewrap" || fail "no sandbox for the course's programs in Depends"

root="$tmp/root"
dpkg -x "$deb" "$root"
for f in usr/bin/tavrel usr/bin/tavrel-tool \
         usr/share/applications/tavrel.desktop \
         usr/share/icons/hicolor/scalable/apps/tavrel.svg \
         usr/share/icons/hicolor/48x48/apps/tavrel.png \
         usr/share/man/man1/tavrel.1.gz usr/share/man/man1/tavrel-tool.1.gz \
         usr/share/man/man5/tavrel-course.5.gz \
         usr/share/doc/tavrel/copyright; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done

version=$("$root/usr/bin/tavrel" --version) || fail "tavrel --version exited with $?"
echo "tavrel --version: $version"
[[ "$version" =~ ^Tavrel\ [0-9]+\.[0-9]+ ]] || fail "unexpected version line '$version'"

help=$("$root/usr/bin/tavrel-tool" --help) || fail "tavrel-tool --help exited with $?"
grep -q "^Usage: tavrel-tool COMMAND" <<<"$help" || fail "unexpected tavrel-tool --help: $help"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/tavrel.desktop" || fail "desktop entry"
fi
echo "package $(basename "$deb") installs and runs"
