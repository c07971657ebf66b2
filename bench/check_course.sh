#!/usr/bin/env bash
# tavrel-tool check on a generated course of 10,000 pages of about 10 KB
# each (the demo course plus pages that each carry a header, an include,
# ten links and Russian text), timed as a whole process against
# `rg -c -F href=` over the same data folder, interleaved, median of the
# rounds.
# Usage: bench/check_course.sh [BUILD_DIR] [PAGES] [ROUNDS]
set -euo pipefail
build="${1:-build-release}"
pages="${2:-10000}"
rounds="${3:-9}"
tool="$build/bin/tavrel-tool"
demo="$build/demo-course"
[ -x "$tool" ] && [ -d "$demo" ] || { echo "build $build first (scripts/build.sh release)" >&2; exit 2; }
command -v rg >/dev/null || { echo "ripgrep (rg) is needed: scripts/install-deps.sh" >&2; exit 2; }

course=$(mktemp -d)
trap 'rm -rf "$course"' EXIT
cp -r "$demo"/. "$course"/
python3 - "$course" "$pages" <<'PY'
import os, sys
course, pages = sys.argv[1], int(sys.argv[2])
gen = os.path.join(course, "data", "gen")
os.makedirs(gen, exist_ok=True)
# A paragraph of Russian text in Windows-1251, repeated to about 10 KB.
para = ("<p>" + "Имя существительное обозначает предмет и отвечает на вопросы кто? что? " * 4 + "</p>\r\n").encode("cp1251")
for i in range(pages):
    head = ("<? template_top=top.html; template_bot=bottom.html;\r\ntitle=Page %d; ?>\r\n"
            "<? include('data\\parts\\menu.inc') ?>\r\n<h1>Page %d</h1>\r\n" % (i, i)).encode("cp1251")
    links = "".join('<a href="gen/p%d.html#s%d">next %d</a>\r\n' % ((i + k) % pages, k, k) for k in range(1, 9))
    links += '<a href="index.html">home</a> <img src="images/parts.svg">\r\n'
    with open(os.path.join(gen, "p%d.html" % i), "wb") as f:
        f.write(head + para * 34 + links.encode("cp1251"))
# The start page leads into the generated ones, so that the course is clean.
with open(os.path.join(course, "data", "index.html"), "ab") as f:
    f.write(b'<p><a href="gen/p0.html">gen</a></p>\r\n')
PY
echo "data folder: $(du -sb "$course/data" | cut -f1) bytes"

now() { date +%s%N; }
check_times=()
rg_times=()
for ((r = 0; r < rounds; r++)); do
  t0=$(now); "$tool" check "$course" >/dev/null || true; t1=$(now)
  rg -c -F href= "$course/data" >/dev/null; t2=$(now)
  check_times+=($(((t1 - t0) / 1000000)))
  rg_times+=($(((t2 - t1) / 1000000)))
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(((${#@} + 1) / 2))p"; }
c=$(median "${check_times[@]}")
b=$(median "${rg_times[@]}")
"$tool" check "$course" | tail -1
echo "check:                median ${c} ms over $rounds rounds (${check_times[*]})"
echo "rg -c -F href= data:  median ${b} ms (${rg_times[*]})"
awk -v c="$c" -v b="$b" 'BEGIN { printf "ratio check / rg: %.2f (at most 4)\n", c / (b > 0 ? b : 1) }'
