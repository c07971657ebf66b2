#!/usr/bin/env bash
# tavrel-tool skin preview of the demo course, timed as a whole process
# against ImageMagick writing a blank PNG of the same size, interleaved,
# median of the rounds. The goal: about a second at most.
# Usage: bench/skin_preview.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build="${1:-build-release}"
rounds="${2:-9}"
tool="$build/bin/tavrel-tool"
demo="$build/demo-course"
[ -x "$tool" ] && [ -d "$demo" ] || { echo "build $build first (scripts/build.sh release)" >&2; exit 2; }
command -v convert >/dev/null || { echo "ImageMagick (convert) is needed: scripts/install-deps.sh" >&2; exit 2; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
size=$("$tool" skin preview "$demo" "$out/window.png" | sed -n 's/^window \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')

now() { date +%s%N; }
preview_times=()
convert_times=()
for ((r = 0; r < rounds; r++)); do
  t0=$(now); "$tool" skin preview "$demo" "$out/window.png" >/dev/null; t1=$(now)
  convert -size "$size" xc:white "$out/blank.png"; t2=$(now)
  preview_times+=($(((t1 - t0) / 1000000)))
  convert_times+=($(((t2 - t1) / 1000000)))
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(((${#@} + 1) / 2))p"; }
p=$(median "${preview_times[@]}")
c=$(median "${convert_times[@]}")
echo "window $size"
echo "skin preview:           median ${p} ms over $rounds rounds (${preview_times[*]})"
echo "convert xc:white $size: median ${c} ms (${convert_times[*]})"
awk -v p="$p" -v c="$c" 'BEGIN { printf "ratio preview / convert: %.2f; %s\n", p / (c > 0 ? c : 1), p <= 1000 ? "within a second" : "over a second" }'
