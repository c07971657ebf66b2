#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, and runs every
# test: unit, Qt (under Xvfb) and end-to-end; then the core and tool tests
# once more in an AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs="$(nproc)"
scripts/build.sh dev
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --preset dev -j "$jobs"

# The sanitizer build leaves out the Qt layer: the web engine's own
# processes and allocator are not ours to check.
scripts/build.sh asan
ctest --preset asan -j "$jobs"
