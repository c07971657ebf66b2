#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, and runs every
# test: unit, Qt (under Xvfb) and end-to-end; then the core and tool tests
# once more in an AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs="$(nproc)"
scripts/build.sh dev
xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

# The sanitizer build leaves out the Qt layer: the web engine's own
# processes and allocator are not ours to check.
scripts/build.sh asan -DTAVREL_WITH_QT=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 300
