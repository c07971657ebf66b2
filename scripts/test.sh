#!/usr/bin/env bash
# Installs what is needed, checks the format, builds with warnings as
# errors, and runs every test: unit, Qt and end-to-end (each test that needs
# a display on an X server of its own); then the core and tool tests
# once more in an AddressSanitizer + UndefinedBehaviorSanitizer build; and a
# short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Every C++ file as clang-format writes it (.clang-format).
scripts/check-format.sh

jobs="$(nproc)"
scripts/build.sh dev
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --preset dev -j "$jobs"

# The sanitizer build leaves out the Qt layer: the web engine's own
# processes and allocator are not ours to check.
scripts/build.sh asan
ctest --preset asan -j "$jobs"

# Every fuzz target for a short while on its seeds alone, all at once: a
# target that no longer builds, or that crashes at once, fails here.
scripts/fuzz.sh --seeds-only 20
