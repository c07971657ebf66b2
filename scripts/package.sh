#!/usr/bin/env bash
# Builds the Debian package from a Release build (build-release/) and checks
# it with lintian. The package is left in build-release/packages/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
out="$PWD/build-release/packages"
rm -rf "$out"
(cd build-release && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/tavrel_*.deb)
# Errors fail the script; warnings and notes are shown.
lintian --fail-on error "$deb"
echo "$deb"
