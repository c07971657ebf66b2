#!/usr/bin/env bash
# Whole-process time of `tavrel-tool prepare` on the two large benchmark
# pages against sed doing one literal substitution over the same file,
# interleaved, with medians and their ratio. sed writes its output over the
# one of its previous run, as the tool writes tmp.html over the last one; a
# second figure has sed write a file that does not exist yet, which spares it
# the file system's wait on the old file's pages.
#
#   bench/prepare_vs_sed.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR defaults to build-release (scripts/build.sh release); it must
# hold bin/tavrel-tool and bin/make_bench_course.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
build="${1:-build-release}"
rounds="${2:-41}"
tool="$build/bin/tavrel-tool"
maker="$build/bin/make_bench_course"
require_built "$tool" "$maker"

work="$(mktemp -d "${TMPDIR:-/tmp}/tavrel-prepare-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$maker" "$work/course"
export LC_ALL=C

# Microseconds one command takes, the fork and exec included.
elapsed() {
  local start end
  start=$EPOCHREALTIME
  "$@"
  end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) ))
}

prepare() { "$tool" prepare "$work/course" "$1" >/dev/null; }
substitute() { sed 's/HREF="/href="/g' "$work/course/data/$1" >"$work/course/data/sed.html"; }
substitute_new() { sed 's/HREF="/href="/g' "$work/course/data/$1" >"$work/course/data/sed-new.html"; }

for page in links.html includes.html; do
  # One of each first, so that both find the files in the page cache.
  prepare "$page"
  substitute "$page"
  : >"$work/tool.txt"
  : >"$work/sed.txt"
  : >"$work/sed-new.txt"
  for ((i = 0; i < rounds; i++)); do
    rm -f "$work/course/data/sed-new.html"
    # Alternate which goes first, so that neither always runs second.
    if ((i % 2 == 0)); then
      elapsed prepare "$page" >>"$work/tool.txt"
      elapsed substitute "$page" >>"$work/sed.txt"
      elapsed substitute_new "$page" >>"$work/sed-new.txt"
    else
      elapsed substitute_new "$page" >>"$work/sed-new.txt"
      elapsed substitute "$page" >>"$work/sed.txt"
      elapsed prepare "$page" >>"$work/tool.txt"
    fi
  done
  tool_us="$(median <"$work/tool.txt")"
  sed_us="$(median <"$work/sed.txt")"
  new_us="$(median <"$work/sed-new.txt")"
  awk -v page="$page" -v t="$tool_us" -v s="$sed_us" -v w="$new_us" -v n="$rounds" 'BEGIN {
    printf "%-15s tavrel-tool prepare %6.2f ms   sed %6.2f ms  ratio %.2fx   sed to a new file %6.2f ms  ratio %.2fx   (medians of %d)\n",
           page, t / 1000, s / 1000, t / s, w / 1000, t / w, n }'
done
