#!/usr/bin/env bash
# Start-up to the first page shown: the program on a copy of the demo course
# against a bare web view (bench/bare_view.cpp) showing the same prepared
# start page, interleaved, with medians. Two moments of each start:
#  - loaded: the engine reports the page loaded. Both write "page loaded" to
#    stderr then (the program through its tavrel.timing logging category,
#    which also marks the end of the start-up window's 3000 ms wait); the
#    time is taken when that line arrives.
#  - on screen: the page's header colour is on the X screen where the page
#    shows, as bench/screen_probe.cpp sees it, which polls a row of pixels.
#
#   bench/startup_vs_bare_view.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR defaults to build-release (scripts/build.sh release). Without a
# display it runs itself under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
build="${1:-build-release}"
rounds="${2:-11}"
under_xvfb "$build" "$rounds"
require_built "$build/demo-course/tavrel" "$build/bin/bare_view" "$build/bin/screen_probe"

work="$(mktemp -d "${TMPDIR:-/tmp}/tavrel-startup-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -r "$build/demo-course" "$work/course"
export QT_LOGGING_RULES="tavrel.timing.debug=true"

# The demo page's header colour, and a row of it clear of text: for the
# program's centred 1100 x 800 window on the 1600 x 1200 screen, and for the
# bare view's 800 x 600 at the top left.
header_colour=E9E1CF
program_row=(770 345 280)
bare_row=(500 62 280)

# Runs the command until it reports its first page and the page is on the
# screen; prints the microseconds from the start to the end of the wait (0
# when not reported), to the page loaded, and to the page on screen.
run_until_shown() {
  local row=("${@:1:3}") start now wait_us=0 loaded_us=0 shown_us=0 line pid probe
  shift 3
  "$build/bin/screen_probe" "${row[@]}" "$header_colour" 60000 >"$work/probe.txt" &
  probe=$!
  start=$EPOCHREALTIME
  coproc RUN { exec "$@" 2>&1; }
  pid=$RUN_PID
  while IFS= read -r -t 60 -u "${RUN[0]}" line; do
    now=$EPOCHREALTIME
    case "$line" in
      *"wait of "*" over"*) wait_us=$(( ${now/./} - ${start/./} )) ;;
      *"page loaded"*)
        loaded_us=$(( ${now/./} - ${start/./} ))
        break
        ;;
    esac
  done
  wait "$probe" || true
  if [ -s "$work/probe.txt" ]; then shown_us=$(( $(cat "$work/probe.txt") - ${start/./} )); fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$wait_us $loaded_us $shown_us"
}

# The first run writes the start page; the bare view shows a copy of it in
# the same folder, so that its style sheets and pictures are found alike.
run_until_shown "${program_row[@]}" "$work/course/tavrel" >/dev/null
cp "$work/course/data/tmp.html" "$work/course/data/bench-start.html"
run_until_shown "${bare_row[@]}" "$build/bin/bare_view" "$work/course/data/bench-start.html" >/dev/null

: >"$work/program.txt"
: >"$work/bare.txt"
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then
    run_until_shown "${program_row[@]}" "$work/course/tavrel" >>"$work/program.txt"
    run_until_shown "${bare_row[@]}" "$build/bin/bare_view" "$work/course/data/bench-start.html" >>"$work/bare.txt"
  else
    run_until_shown "${bare_row[@]}" "$build/bin/bare_view" "$work/course/data/bench-start.html" >>"$work/bare.txt"
    run_until_shown "${program_row[@]}" "$work/course/tavrel" >>"$work/program.txt"
  fi
done

# A start whose page never showed (0) would pass for a fast one.
if awk '$1 == 0 || $2 == 0 || $3 == 0 { bad = 1 } END { exit !bad }' "$work/program.txt" ||
   awk '$2 == 0 || $3 == 0 { bad = 1 } END { exit !bad }' "$work/bare.txt"; then
  echo "a start reported no end of the wait, no loaded page or no page on screen:" >&2
  cat "$work/program.txt" "$work/bare.txt" >&2
  exit 1
fi
loaded_after_wait="$(awk '{ print $2 - $1 }' "$work/program.txt" | median)"
shown_after_wait="$(awk '{ print $3 - $1 }' "$work/program.txt" | median)"
loaded_less_wait="$(awk '{ print $2 - 3000000 }' "$work/program.txt" | median)"
shown_less_wait="$(awk '{ print $3 - 3000000 }' "$work/program.txt" | median)"
bare_loaded="$(awk '{ print $2 }' "$work/bare.txt" | median)"
bare_shown="$(awk '{ print $3 }' "$work/bare.txt" | median)"
awk -v la="$loaded_after_wait" -v sa="$shown_after_wait" -v ll="$loaded_less_wait" -v sl="$shown_less_wait" \
    -v bl="$bare_loaded" -v bs="$bare_shown" -v n="$rounds" 'BEGIN {
  printf "program, end of the wait to the first page:  loaded %7.1f ms   on screen %7.1f ms\n", la / 1000, sa / 1000
  printf "program, start to the first page less 3000 ms: loaded %7.1f ms   on screen %7.1f ms\n", ll / 1000, sl / 1000
  printf "bare web view, start to the page:              loaded %7.1f ms   on screen %7.1f ms\n", bl / 1000, bs / 1000
  printf "ratio to the bare view: loaded %.2fx   on screen %.2fx   (medians of %d)\n", ll / bl, sl / bs, n }'
