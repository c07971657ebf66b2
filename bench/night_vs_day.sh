#!/usr/bin/env bash
# The cost of night reading on the first page: the program on a copy of the
# demo course with night reading on against the same program with it off,
# interleaved, with medians. Each start is timed from the end of the start-up
# window's 3000 ms wait (tavrel.timing's "wait of 3000 ms over") to
#  - loaded: the engine reports the page loaded ("page loaded");
#  - on screen: the page's header, in the colours of each mode, is on the X
#    screen, as bench/screen_probe.cpp sees it, polling a row of pixels.
# The setting is the learner's own: each mode has a configuration folder of
# its own holding it, the course is the same copy.
#
#   bench/night_vs_day.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR defaults to build-release (scripts/build.sh release). Without a
# display it runs itself under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
build="${1:-build-release}"
rounds="${2:-11}"
under_xvfb "$build" "$rounds"
require_built "$build/demo-course/tavrel" "$build/bin/screen_probe"

work="$(mktemp -d "${TMPDIR:-/tmp}/tavrel-night-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -r "$build/demo-course" "$work/course"
for mode in day night; do mkdir -p "$work/$mode/Tavrel"; done
printf '[reading]\nnight=0\n' >"$work/day/Tavrel/tavrel.ini"
printf '[reading]\nnight=1\n' >"$work/night/Tavrel/tavrel.ini"
export QT_LOGGING_RULES="tavrel.timing.debug=true"

# The underline of the header's first link, for the program's centred
# 1100 x 800 window on the 1600 x 1200 screen, in the link colour of each
# mode. Not a background: by night the blank document the engine starts
# with is dark already, before the page is in.
row=(300 339 150)
declare -A colour=([day]=1F5F9E [night]=8AB4F8)

# Prints the microseconds from the end of the wait to the page loaded and to
# the page on screen (a negative or zero figure: not reported).
run_until_shown() {
  local mode=$1 start now wait_us=0 loaded_us=0 shown_us=0 line pid probe
  "$build/bin/screen_probe" "${row[@]}" "${colour[$mode]}" 60000 >"$work/probe.txt" &
  probe=$!
  start=$EPOCHREALTIME
  coproc RUN { XDG_CONFIG_HOME="$work/$mode" exec "$work/course/tavrel" 2>&1; }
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
  if ((wait_us == 0 || loaded_us == 0 || shown_us == 0)); then echo "0 0"; return; fi
  echo "$(( loaded_us - wait_us )) $(( shown_us - wait_us ))"
}

# The first run writes the start page and warms the file cache.
run_until_shown day >/dev/null
: >"$work/day.txt"
: >"$work/night.txt"
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then
    run_until_shown day >>"$work/day.txt"
    run_until_shown night >>"$work/night.txt"
  else
    run_until_shown night >>"$work/night.txt"
    run_until_shown day >>"$work/day.txt"
  fi
done

# A start whose page never showed would pass for a fast one.
if awk '$1 <= 0 || $2 <= 0 { bad = 1 } END { exit !bad }' "$work/day.txt" "$work/night.txt"; then
  echo "a start reported no end of the wait, no loaded page or no page on screen:" >&2
  cat "$work/day.txt" "$work/night.txt" >&2
  exit 1
fi
day_loaded="$(awk '{ print $1 }' "$work/day.txt" | median)"
day_shown="$(awk '{ print $2 }' "$work/day.txt" | median)"
night_loaded="$(awk '{ print $1 }' "$work/night.txt" | median)"
night_shown="$(awk '{ print $2 }' "$work/night.txt" | median)"
awk -v dl="$day_loaded" -v ds="$day_shown" -v nl="$night_loaded" -v ns="$night_shown" -v n="$rounds" 'BEGIN {
  printf "end of the wait to the first page, night reading off: loaded %7.1f ms   on screen %7.1f ms\n", dl / 1000, ds / 1000
  printf "end of the wait to the first page, night reading on:  loaded %7.1f ms   on screen %7.1f ms\n", nl / 1000, ns / 1000
  printf "ratio night to day: loaded %.2fx   on screen %.2fx   (medians of %d)\n", nl / dl, ns / ds, n }'
