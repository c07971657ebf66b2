#!/usr/bin/env bash
# Configures and builds one preset: dev (default, into build/), release or
# asan. Extra arguments go to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
shift || true
case "$preset" in
  dev) dir=build ;;
  release) dir=build-release ;;
  asan) dir=build-asan ;;
  *) echo "unknown preset: $preset" >&2; exit 2 ;;
esac
cmake --preset "$preset" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
