#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json: dev (default),
# release or asan. Extra arguments go to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
shift || true
cmake --preset "$preset" "$@"
cmake --build --preset "$preset" -j "$(nproc)"
