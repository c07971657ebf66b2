#!/usr/bin/env bash
# Resident memory at the first page, and its growth from browsing: 400 link
# clicks between two pages, in the program (on a copy of the demo course
# whose start page is one of the two) against a bare web view (bench/bare_view.cpp) on the same two
# pages. The pages click their own link until the count in their "#"
# fragment reaches 400. Memory is the summed VmRSS of the process and all
# its children (the engine's renderers), taken at the first page and again
# two seconds after the last; runs are interleaved, the figures medians.
#
#   bench/memory_vs_bare_view.sh [BUILD_DIR] [ROUNDS] [CLICKS]
#
# BUILD_DIR defaults to build-release (scripts/build.sh release). Without a
# display it runs itself under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
build="${1:-build-release}"
rounds="${2:-3}"
clicks="${3:-400}"
under_xvfb "$build" "$rounds" "$clicks"
require_built "$build/demo-course/tavrel" "$build/bin/bare_view"

work="$(mktemp -d "${TMPDIR:-/tmp}/tavrel-memory-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -r "$build/demo-course" "$work/course"
mkdir -p "$work/bare"
export QT_LOGGING_RULES="tavrel.timing.debug=true"

# A page that follows its link to the other, carrying the count on. Page
# preparation makes each page one line (so no "//" comments in the script)
# and rewrites every href with a quote after "=" (so the script sets it from
# a variable).
page() {
  cat <<HTML
<html><head><title>$1</title></head><body>
<h1>Page $1</h1><p>$(printf 'Some text of the lesson. %.0s' {1..40})</p>
<a id="next" href="$2#1">next</a>
<script>
var n = parseInt(location.hash.slice(1) || "0", 10);
if (n < $clicks) {
  var target = "$2#";
  var link = document.getElementById("next");
  link.href = target + (n + 1);
  window.addEventListener("load", function () { setTimeout(function () { link.click(); }, 60); });
}
</script></body></html>
HTML
}
page A bench-b.html >"$work/course/data/index.html"
page B index.html >"$work/course/data/bench-b.html"
page A bench-b.html >"$work/bare/index.html"
page B index.html >"$work/bare/bench-b.html"

# Summed resident memory (kB) of a process and its descendants.
tree_rss() {
  local all="$1" level="$1" next p
  while [ -n "$level" ]; do
    next=""
    for p in $level; do next="$next $(cat /proc/"$p"/task/*/children 2>/dev/null || true)"; done
    level="$(echo $next)"
    all="$all $level"
  done
  for p in $all; do awk '/^VmRSS:/ { print $2 }' /proc/"$p"/status 2>/dev/null || true; done |
    awk '{ s += $1 } END { print s + 0 }'
}

# Runs the command through clicks + 1 loaded pages; prints the memory at the
# first and after the last, in kB. The program does not report a load that
# overlapped the refused click before it (the engine tells of one stopped
# load for both), so the count may fall a few short: the pages' own count
# goes on to the end all the same, and five seconds without a load end it.
run_clicks() {
  local loaded=0 first=0 idle=0 line pid
  coproc RUN { exec "$@" 2>&1; }
  pid=$RUN_PID
  while :; do
    if ! IFS= read -r -t 5 -u "${RUN[0]}" line; then
      ((loaded > 0)) && break
      ((++idle < 12)) && continue
      echo "no page loaded in a minute: $*" >&2
      break
    fi
    case "$line" in
      *"page loaded"*)
        loaded=$((loaded + 1))
        if ((loaded == 1)); then first="$(tree_rss "$pid")"; fi
        if ((loaded == clicks + 1)); then break; fi
        ;;
    esac
  done
  sleep 2
  echo "$first $(tree_rss "$pid") $loaded"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

: >"$work/program.txt"
: >"$work/bare.txt"
for ((i = 0; i < rounds; i++)); do
  if ((i % 2 == 0)); then
    run_clicks "$work/course/tavrel" >>"$work/program.txt"
    run_clicks "$build/bin/bare_view" "$work/bare/index.html" >>"$work/bare.txt"
  else
    run_clicks "$build/bin/bare_view" "$work/bare/index.html" >>"$work/bare.txt"
    run_clicks "$work/course/tavrel" >>"$work/program.txt"
  fi
done

program_kb="$(awk '{ print $2 - $1 }' "$work/program.txt" | median)"
bare_kb="$(awk '{ print $2 - $1 }' "$work/bare.txt" | median)"
program_end="$(awk '{ print $2 }' "$work/program.txt" | median)"
bare_end="$(awk '{ print $2 }' "$work/bare.txt" | median)"
program_first="$(awk '{ print $1 }' "$work/program.txt" | median)"
bare_first="$(awk '{ print $1 }' "$work/bare.txt" | median)"
program_loads="$(awk '{ print $3 }' "$work/program.txt" | median)"
bare_loads="$(awk '{ print $3 }' "$work/bare.txt" | median)"
awk -v p="$program_kb" -v b="$bare_kb" -v pe="$program_end" -v be="$bare_end" -v n="$rounds" -v c="$clicks" -v pl="$program_loads" -v bl="$bare_loads" 'BEGIN {
  printf "after %d clicks: program %+.1f MB (%.1f MB in all, %d loads seen)   bare web view %+.1f MB (%.1f MB in all, %d loads seen)   (medians of %d)\n",
         c, p / 1024, pe / 1024, pl, b / 1024, be / 1024, bl, n }'
awk -v p="$program_first" -v b="$bare_first" -v n="$rounds" 'BEGIN {
  printf "at the first page: program %.1f MB   bare web view %.1f MB   ratio %.2f   (medians of %d)\n",
         p / 1024, b / 1024, (b > 0 ? p / b : 0), n }'
