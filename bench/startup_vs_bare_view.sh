#!/usr/bin/env bash
# Start-up to the first page shown: the program on a copy of the demo course
# against a bare web view (bench/bare_view.cpp) showing the same prepared
# start page, interleaved, with medians. Both write "page loaded" to stderr
# when the page has loaded (the program through its tavrel.timing logging
# category, which also marks the end of the start-up window's 3000 ms wait);
# the time is taken when that line arrives.
#
#   bench/startup_vs_bare_view.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR defaults to build-release (scripts/build.sh release). Without a
# display it runs itself under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-release}"
rounds="${2:-11}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build" "$rounds"
fi
for program in "$build/demo-course/tavrel" "$build/bin/bare_view"; do
  [ -x "$program" ] || { echo "missing $program: build with scripts/build.sh release" >&2; exit 2; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tavrel-startup-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -r "$build/demo-course" "$work/course"
export QT_LOGGING_RULES="tavrel.timing.debug=true"

# Runs the command until it reports its first page; prints the microseconds
# from the start to the end of the wait (0 when not reported) and to the page.
run_until_loaded() {
  local start now wait_us=0 line pid
  start=$EPOCHREALTIME
  coproc RUN { exec "$@" 2>&1; }
  pid=$RUN_PID
  while IFS= read -r -t 60 -u "${RUN[0]}" line; do
    now=$EPOCHREALTIME
    case "$line" in
      *"wait of "*" over"*) wait_us=$(( ${now/./} - ${start/./} )) ;;
      *"page loaded"*)
        echo "$wait_us $(( ${now/./} - ${start/./} ))"
        break
        ;;
    esac
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The first run writes the start page; the bare view shows a copy of it in
# the same folder, so that its style sheets and pictures are found alike.
run_until_loaded "$work/course/tavrel" >/dev/null
cp "$work/course/data/tmp.html" "$work/course/data/bench-start.html"
run_until_loaded "$build/bin/bare_view" "$work/course/data/bench-start.html" >/dev/null

: >"$work/program.txt"
: >"$work/bare.txt"
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then
    run_until_loaded "$work/course/tavrel" >>"$work/program.txt"
    run_until_loaded "$build/bin/bare_view" "$work/course/data/bench-start.html" >>"$work/bare.txt"
  else
    run_until_loaded "$build/bin/bare_view" "$work/course/data/bench-start.html" >>"$work/bare.txt"
    run_until_loaded "$work/course/tavrel" >>"$work/program.txt"
  fi
done

page_us="$(awk '{ print $2 - 3000000 }' "$work/program.txt" | median)"
after_wait_us="$(awk '{ print $2 - $1 }' "$work/program.txt" | median)"
bare_us="$(awk '{ print $2 }' "$work/bare.txt" | median)"
awk -v p="$page_us" -v a="$after_wait_us" -v b="$bare_us" -v n="$rounds" 'BEGIN {
  printf "program: start to first page less 3000 ms %7.1f ms   end of the wait to first page %7.1f ms\n", p / 1000, a / 1000
  printf "bare web view: start to page %7.1f ms   ratio %.2fx   (medians of %d)\n", b / 1000, p / b, n }'
