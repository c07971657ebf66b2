#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz") and runs each for TIME seconds, in
# parallel (at most FUZZ_JOBS at once, default: all). Without TARGET names
# every target runs.
#
#   scripts/fuzz.sh [--seeds-only] TIME [TARGET...]
#
# Each run starts from the target's seeds in fuzz/corpus/NAME and keeps what
# it finds in build-fuzz/fuzz/corpus/NAME for the next run; with --seeds-only
# it starts from the seeds alone and keeps nothing (the CI smoke run). Logs
# and crashing inputs go to build-fuzz/fuzz/logs and build-fuzz/fuzz/crashes.
# Exits non-zero when a target fails to build or finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

seeds_only=0
if [[ "${1:-}" == "--seeds-only" ]]; then
  seeds_only=1
  shift
fi
if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [--seeds-only] TIME [TARGET...]" >&2
  exit 2
fi
time_s="$1"
shift

all_targets=()
for source in fuzz/*_fuzz.cpp; do
  name="$(basename "$source" _fuzz.cpp)"
  all_targets+=("$name")
done
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${all_targets[@]}")
for name in "${targets[@]}"; do
  if [[ ! -f "fuzz/${name}_fuzz.cpp" ]]; then
    echo "unknown fuzz target: $name (have: ${all_targets[*]})" >&2
    exit 2
  fi
done

scripts/build.sh fuzz >/dev/null

# The targets that read files write a course folder for every input; a
# memory file system spares the disk their syncs.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi

out="build-fuzz/fuzz"
mkdir -p "$out/logs" "$out/crashes"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

run_one() {
  local name="$1"
  local corpus="$out/corpus/$name"
  [[ $seeds_only -eq 1 ]] && corpus="$scratch/$name"
  mkdir -p "$corpus" "$out/crashes/$name"
  local options=(
    -max_total_time="$time_s"
    -timeout=25
    -rss_limit_mb=3072
    -print_final_stats=1
    -artifact_prefix="$out/crashes/$name/"
  )
  [[ -f "fuzz/dict/$name.dict" ]] && options+=(-dict="fuzz/dict/$name.dict")
  # The first folder takes the new inputs; the seeds stay as they are.
  "build-fuzz/bin/${name}_fuzz" "${options[@]}" "$corpus" "fuzz/corpus/$name" \
    >"$out/logs/$name.log" 2>&1
}

jobs="${FUZZ_JOBS:-${#targets[@]}}"
declare -A pids=()
failed=0
for name in "${targets[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || true; done
  run_one "$name" &
  pids[$name]=$!
done

for name in "${targets[@]}"; do
  if wait "${pids[$name]}"; then status=ok; else status=FAILED; failed=1; fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" | tail -n 1 | grep -o '[0-9]*$' || true)"
  printf '%-14s %-7s %12s runs  (log: %s)\n' "$name" "$status" "${runs:-?}" "$out/logs/$name.log"
  if [[ $status == FAILED ]]; then
    grep -m 3 -E 'ERROR|SUMMARY|runtime error|deadly signal|Test unit written' "$out/logs/$name.log" | sed 's/^/    /' || true
  fi
done
exit "$failed"
