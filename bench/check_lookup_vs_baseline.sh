#!/usr/bin/env bash
# Whole-process time of `tavrel-tool check` on a generated course of 10,000
# pages in 100 folders, against the tool of a baseline revision, interleaved,
# with medians and their ratio. A third of the links name their page in
# another letter case, as a course made on Windows does, so that most names
# go through the look-up without regard to case, folder by folder.
#
#   bench/check_lookup_vs_baseline.sh [BUILD_DIR] [BASELINE_REV] [PAGES] [ROUNDS]
#
# BUILD_DIR defaults to build-release (scripts/build.sh release); it must
# hold bin/tavrel-tool and demo-course. BASELINE_REV defaults to 99558c4,
# the last revision whose check looked names up on the whole path in one
# table of the course; its tool is built from `git archive` in a temporary
# folder (TAVREL_BUILD_JOBS jobs at once, all processors by default), unless
# TAVREL_BASELINE_TOOL names one already built.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-release}"
rev="${2:-99558c4}"
pages="${3:-10000}"
rounds="${4:-11}"
tool="$build/bin/tavrel-tool"
demo="$build/demo-course"
[ -x "$tool" ] && [ -d "$demo" ] || { echo "build $build first (scripts/build.sh release)" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tavrel-check-lookup.XXXXXX")"
trap 'rm -rf "$work"' EXIT

baseline="${TAVREL_BASELINE_TOOL:-}"
if [ -z "$baseline" ]; then
  echo "building the tool of $rev ..." >&2
  mkdir "$work/src"
  git archive "$rev" | tar -x -C "$work/src"
  cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_WITH_QT=OFF \
    -DBUILD_TESTING=OFF -DTAVREL_BENCH=OFF >/dev/null
  cmake --build "$work/build" --target tavrel-tool -j "${TAVREL_BUILD_JOBS:-$(nproc)}" >/dev/null
  baseline="$work/build/bin/tavrel-tool"
fi

course="$work/course"
cp -r "$demo"/. "$course"/
python3 - "$course" "$pages" <<'PY'
import os, sys
course, pages = sys.argv[1], int(sys.argv[2])
folders = 100
# A paragraph of Russian text in Windows-1251, repeated to about 10 KB.
para = ("<p>" + "Имя существительное обозначает предмет и отвечает на вопросы кто? что? " * 4 + "</p>\r\n").encode("cp1251")
def name(i, k):
    page = "gen/d%02d/p%05d.html" % (i % folders, i)
    # Every third link in another letter case, in the folders or the file.
    return page if k % 3 else (page.upper() if k % 2 else page.replace("gen/", "Gen/"))
for i in range(pages):
    os.makedirs(os.path.join(course, "data", "gen", "d%02d" % (i % folders)), exist_ok=True)
    head = ("<? template_top=top.html; template_bot=bottom.html;\r\ntitle=Page %d; ?>\r\n"
            "<? include('data\\parts\\menu.inc') ?>\r\n<h1>Page %d</h1>\r\n" % (i, i)).encode("cp1251")
    links = "".join('<a href="%s#s%d">next %d</a>\r\n' % (name((i + k * 37) % pages, k), k, k) for k in range(1, 10))
    links += '<a href="index.html">home</a> <img src="images/parts.svg">\r\n'
    with open(os.path.join(course, "data", "gen", "d%02d" % (i % folders), "p%05d.html" % i), "wb") as f:
        f.write(head + para * 34 + links.encode("cp1251"))
with open(os.path.join(course, "data", "index.html"), "ab") as f:
    f.write(b'<p><a href="gen/d00/p00000.html">gen</a></p>\r\n')
PY
echo "data folder: $(du -sb "$course/data" | cut -f1) bytes, $pages pages" >&2

# Milliseconds one whole check takes, the fork and exec included.
elapsed() {
  local start end
  start=$EPOCHREALTIME
  "$1" check "$course" >/dev/null || true
  end=$EPOCHREALTIME
  echo $(((${end/./} - ${start/./}) / 1000))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One warm-up run each, then the two in turn, the first of each pair
# alternating so that neither always meets the other's cache.
elapsed "$baseline" >/dev/null
elapsed "$tool" >/dev/null
before=()
after=()
for ((r = 0; r < rounds; r++)); do
  if ((r % 2)); then
    after+=("$(elapsed "$tool")")
    before+=("$(elapsed "$baseline")")
  else
    before+=("$(elapsed "$baseline")")
    after+=("$(elapsed "$tool")")
  fi
done
b=$(median "${before[@]}")
a=$(median "${after[@]}")
echo "baseline $rev: $("$baseline" check "$course" | tail -1)"
echo "this tree:     $("$tool" check "$course" | tail -1)"
echo "check, baseline $rev: median ${b} ms over $rounds rounds (${before[*]})"
echo "check, this tree:     median ${a} ms over $rounds rounds (${after[*]})"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio this tree / baseline: %.2f\n", a / (b > 0 ? b : 1) }'
