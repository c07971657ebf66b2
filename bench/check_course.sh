#!/usr/bin/env bash
# tavrel-tool check on a generated course of 10,000 pages (the demo course
# plus pages that each carry a header, an include and ten links), timed as a
# whole process against reading the same page files with cat, interleaved,
# median of the rounds.
# Usage: bench/check_course.sh [BUILD_DIR] [PAGES] [ROUNDS]
set -euo pipefail
build="${1:-build-release}"
pages="${2:-10000}"
rounds="${3:-9}"
tool="$build/bin/tavrel-tool"
demo="$build/demo-course"
[ -x "$tool" ] && [ -d "$demo" ] || { echo "build $build first (scripts/build.sh release)" >&2; exit 2; }

course=$(mktemp -d)
trap 'rm -rf "$course"' EXIT
cp -r "$demo"/. "$course"/
mkdir -p "$course/data/gen"
for ((i = 0; i < pages; i++)); do
  {
    printf '<? template_top=top.html; template_bot=bottom.html; title=Page %d; ?>\r\n' "$i"
    printf "<? include('data\\\\parts\\\\menu.inc') ?>\r\n"
    printf '<h1>Page %d</h1>\r\n<p>Text of the page, a line of it.</p>\r\n' "$i"
    for k in 1 2 3 4 5 6 7 8; do
      printf '<a href="gen/p%d.html#s%d">next %d</a>\r\n' $(((i + k) % pages)) "$k" "$k"
    done
    printf '<a href="index.html">home</a> <img src="images/parts.svg">\r\n'
  } >"$course/data/gen/p$i.html"
done

now() { date +%s%N; }
check_times=()
cat_times=()
for ((r = 0; r < rounds; r++)); do
  t0=$(now); "$tool" check "$course" >/dev/null; t1=$(now)
  find "$course/data" -name '*.html' -exec cat {} + >/dev/null; t2=$(now)
  check_times+=($(((t1 - t0) / 1000000)))
  cat_times+=($(((t2 - t1) / 1000000)))
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(((${#@} + 1) / 2))p"; }
c=$(median "${check_times[@]}")
b=$(median "${cat_times[@]}")
"$tool" check "$course" | tail -1
echo "check:             median ${c} ms over $rounds rounds (${check_times[*]})"
echo "cat of the pages:  median ${b} ms (${cat_times[*]})"
awk -v c="$c" -v b="$b" 'BEGIN { printf "ratio check / cat: %.2f; check / 1 s budget: %.2f\n", c / (b > 0 ? b : 1), c / 1000 }'
