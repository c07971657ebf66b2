#!/usr/bin/env python3
"""The search's results page on screen: a word found on 3 pages against a
word found on every page, in the program as a whole process.

Makes courses of 10,000 and 60,000 pages (a copy of the built demo course,
its skin and search template, with generated pages of Russian text in
Windows-1251, about 12 KB each, 100 to a sub-folder; 0.85 GB for both) whose
start page holds two "?keyword" links, one for each word. Each measurement
starts the program on a course, waits until the start page is on the screen,
clicks one link with xdotool and times the click to the results on the
screen: the second row of results (the first in the odd rows' colour) as
bench/screen_probe.cpp sees it, polling a row of pixels of the X screen. It
also notes when the program asked the engine for the page and when the
engine reported it loaded (the tavrel.timing lines "navigate" and "page
loaded"). The memory of the program and all its processes (summed VmRSS) is
read once the start page shows and again once the results have shown, each
time when it has stopped changing. The four cases (two words, two courses)
take turns, in the other order every second round; the figures are medians,
with the fastest and slowest run, and the ratio of the medians.

  bench/results_page_bench.py [--build build-release] [--rounds 9]
                              [--sizes 10000 60000] [--keep DIR] [--verbose]

Build optimised first (scripts/build.sh release), or let the build do both:
cmake --build build-release --target results_page_bench. Without a display it
runs itself under Xvfb (xvfb-run); xdotool is needed (scripts/install-deps.sh).
It is no test: the test suite never runs it.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from search_bench import WORDS  # noqa: E402

# Found on three pages only, never in a title.
FEW = "палимпсест"
# Found on every page.
ALL = "повторение"

PAGES_PER_FOLDER = 100
PAGE_BYTES = 12_000

# The program's centred 1100 x 800 window on the 1600 x 1200 screen: the
# browser starts 20 pixels in and 81 down (the 41-pixel header and the
# 40-pixel band of buttons).
VIEW_X, VIEW_Y = 270, 281
# The start page's two links, blocks of their own colour side by side.
LINK_COLOUR = "3C6E91"
FEW_LINK = (VIEW_X + 200, VIEW_Y + 100)
ALL_LINK = (VIEW_X + 700, VIEW_Y + 100)
# Odd rows of the demo course's results table (tr.odd in its style sheet),
# and a row of pixels inside the second row, clear of its text.
ODD_ROW_COLOUR = "F6F0E2"
SECOND_ROW = (VIEW_X + 330, VIEW_Y + 169, 300)


def escaped(word):
    return "".join("%%%02x" % b for b in word.encode("cp1251"))


def start_page():
    block = ("display:block;position:absolute;top:0;width:480px;height:200px;background:#%s;"
             "color:#fff;font-size:30px;text-decoration:none;" % LINK_COLOUR)
    return ("<?template_top=;template_bot=;title=Поиск;?>\r\n"
            "<html><head><meta charset=\"windows-1251\"></head><body style=\"margin:0\">\r\n"
            "<a id=\"few\" style=\"%sleft:0\" href=\"?keyword=%s\">%s</a>\r\n"
            "<a id=\"all\" style=\"%sleft:500px\" href=\"?keyword=%s\">%s</a>\r\n"
            "</body></html>\r\n" % (block, escaped(FEW), FEW, block, escaped(ALL), ALL))


def make_course(demo, root, pages, seed=1):
    shutil.copytree(demo, root, symlinks=True)
    os.remove(os.path.join(root, "tavrel"))  # the build's own program is run on it
    data = os.path.join(root, "data")
    with open(os.path.join(data, "index.html"), "wb") as f:
        f.write(start_page().encode("cp1251"))
    rng = random.Random(seed)
    few = {37, pages // 2 + 37, pages - 63}
    for n in range(pages):
        folder = os.path.join(data, "unit%03d" % (n // PAGES_PER_FOLDER))
        if n % PAGES_PER_FOLDER == 0:
            os.makedirs(folder, exist_ok=True)
        lines = ["<?template_top=top.html;", "template_bot=bottom.html;",
                 "title=Урок %d: %s %s;" % (n + 1, rng.choice(WORDS), rng.choice(WORDS)), "?>",
                 "<h1>Урок %d</h1>" % (n + 1), "<p>Повторение пройденного.</p>"]
        size = sum(len(line) for line in lines)
        while size < PAGE_BYTES:
            words = [rng.choice(WORDS) for _ in range(rng.randint(8, 16))]
            line = "<p>" + " ".join(words).capitalize() + ".</p>"
            lines.append(line)
            size += len(line) + 2
        if n in few:
            lines.insert(rng.randrange(6, len(lines)), "<p>Древний " + FEW + " нашли.</p>")
        with open(os.path.join(folder, "page%05d.html" % n), "wb") as f:
            f.write("\r\n".join(lines).encode("cp1251") + b"\r\n")


def tree_rss_kb(pid):
    """Summed VmRSS of a process and all its descendants, in kB."""
    pids, level = [pid], [pid]
    while level:
        children = []
        for p in level:
            try:
                for task in os.listdir("/proc/%d/task" % p):
                    with open("/proc/%d/task/%s/children" % (p, task)) as f:
                        children += [int(c) for c in f.read().split()]
            except OSError:
                pass
        pids += children
        level = children
    total = 0
    for p in pids:
        try:
            with open("/proc/%d/status" % p) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def settled_rss_kb(pid, timeout=60):
    """The summed VmRSS once it has stayed within 2 MB for two seconds: the
    engine lays a long page out after it has reported it loaded."""
    samples = []
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        samples.append(tree_rss_kb(pid))
        window = samples[-10:]
        if len(window) == 10 and max(window) - min(window) < 2048:
            break
        time.sleep(0.2)
    return samples[-1]


class Program:
    """The program on a course; a thread stamps its timing lines as they come."""

    def __init__(self, build, course):
        env = dict(os.environ, QT_LOGGING_RULES="tavrel.timing.debug=true")
        self.proc = subprocess.Popen([os.path.join(build, "demo-course", "tavrel"), course], cwd=course, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.navigated = []  # when each navigation began, time.time()
        self.loaded = []     # and when each page had loaded
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            now = time.time()
            with self.changed:
                if b"tavrel.timing: navigate" in line:
                    self.navigated.append(now)
                elif b"tavrel.timing: page loaded" in line:
                    self.loaded.append(now)
                self.changed.notify_all()

    def wait_for_loads(self, count, timeout):
        """Waits until `count` pages have loaded in all; False on timeout."""
        with self.changed:
            return self.changed.wait_for(lambda: len(self.loaded) >= count, timeout)

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def probe(build, row, colour, timeout_ms):
    return subprocess.Popen([os.path.join(build, "bin", "screen_probe"), *map(str, row), colour, str(timeout_ms)],
                            stdout=subprocess.PIPE, text=True)


def probe_time(proc):
    out, _ = proc.communicate()
    return int(out) / 1e6 if proc.returncode == 0 and out.strip() else None


def measure(build, course, link):
    """Seconds from the click to the results on the screen; memory before and after, in kB."""
    program = Program(build, course)
    try:
        if not program.wait_for_loads(1, 60):
            sys.exit("the start page did not load: %s" % course)
        shown = probe(build, (link[0] - 100, link[1], 200), LINK_COLOUR, 30000)
        if probe_time(shown) is None:
            sys.exit("the start page did not show: %s" % course)
        before = settled_rss_kb(program.proc.pid)
        painted = probe(build, SECOND_ROW, ODD_ROW_COLOUR, 60000)
        # The probe polls within a few milliseconds; no results come that soon.
        time.sleep(0.05)
        clicked = time.time()
        subprocess.run(["xdotool", "mousemove", str(link[0]), str(link[1]), "click", "1"], check=True)
        seen = probe_time(painted)
        if seen is None:
            sys.exit("the results did not show: %s" % course)
        program.wait_for_loads(2, 60)
        after = settled_rss_kb(program.proc.pid)
        navigated = program.navigated[-1] - clicked if len(program.navigated) > 1 else float("nan")
        loaded = program.loaded[-1] - clicked if len(program.loaded) > 1 else float("nan")
        return seen - clicked, before, after, navigated, loaded
    finally:
        program.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build-release"))
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--sizes", type=int, nargs="+", default=[10_000, 60_000])
    parser.add_argument("--keep", help="folder for the courses, made once and kept")
    parser.add_argument("--verbose", action="store_true", help="print every measurement")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", sys.executable,
                               os.path.abspath(__file__), *sys.argv[1:]])
    build = os.path.abspath(args.build)
    for program in ("demo-course/tavrel", "bin/screen_probe"):
        if not os.access(os.path.join(build, program), os.X_OK):
            sys.exit("missing %s/%s: build with scripts/build.sh release" % (build, program))
    if shutil.which("xdotool") is None:
        sys.exit("xdotool is needed (scripts/install-deps.sh installs it)")

    work = args.keep or tempfile.mkdtemp(prefix="tavrel-results-bench-")
    try:
        courses = {}
        for size in args.sizes:
            courses[size] = os.path.join(work, "course-%d" % size)
            if not os.path.isdir(courses[size]):
                make_course(os.path.join(build, "demo-course"), courses[size], size)
        cases = [(size, word, link) for size in args.sizes for word, link in ((FEW, FEW_LINK), (ALL, ALL_LINK))]
        for size, _, link in cases:  # warm the cache and the fonts
            measure(build, courses[size], link)
        results = {(size, word): [] for size, word, _ in cases}
        for r in range(args.rounds):
            for size, word, link in cases if r % 2 == 0 else reversed(cases):
                results[(size, word)].append(measure(build, courses[size], link))
                if args.verbose:
                    print("  %d pages, %s: %.1f ms" % (size, word, results[(size, word)][-1][0] * 1000), flush=True)
        def spread(rows):
            times = sorted(r[0] * 1000 for r in rows)
            return "%7.1f ms (%.0f-%.0f)" % (statistics.median(times), times[0], times[-1])

        print("click to results on screen, medians of %d rounds (fastest-slowest):" % args.rounds)
        for size in args.sizes:
            few = statistics.median(r[0] for r in results[(size, FEW)])
            every = statistics.median(r[0] for r in results[(size, ALL)])
            print("  %6d pages: 3 hits %s   %d hits %s   ratio %.2f"
                  % (size, spread(results[(size, FEW)]), size, spread(results[(size, ALL)]), every / few))
        print("the click to the page asked for and to the page loaded, medians:")
        for size, word, _ in cases:
            rows = results[(size, word)]
            print("  %6d pages, %-5s hits: navigate %7.1f ms   loaded %7.1f ms"
                  % (size, "3" if word == FEW else str(size), statistics.median(r[3] for r in rows) * 1000,
                     statistics.median(r[4] for r in rows) * 1000))
        print("memory of all the program's processes, before the search and after the results, medians:")
        for size, word, _ in cases:
            rows = results[(size, word)]
            before = statistics.median(r[1] for r in rows)
            after = statistics.median(r[2] for r in rows)
            ratio = statistics.median(r[2] / r[1] for r in rows)
            print("  %6d pages, %-5s hits: %6.1f MB -> %6.1f MB   ratio %.2f"
                  % (size, "3" if word == FEW else str(size), before / 1024, after / 1024, ratio))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
