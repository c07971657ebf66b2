#!/usr/bin/env python3
"""The search of a large course, timed against ripgrep and grep.

Makes a synthetic course (10,000 pages, about 120 MB by default: headers
with titles, Russian text in Windows-1251, links, sub-folders of 100 pages)
and times the whole process `tavrel-tool search COURSE WORD` against
`rg -l -i -F --encoding windows-1251 WORD COURSE/data` and
`grep -rilF WORD COURSE/data`, on the same course in the same run: warm
cache, the commands interleaved run after run, medians. Then the same once
more pinned to two processors with `taskset -c 0,1`.

grep runs with LC_ALL=C, its fastest: it then folds only A to Z, so it does
less than the other two (in a UTF-8 locale it takes seconds, not
milliseconds, over these bytes). Build the tool optimised first
(scripts/build.sh release).

Usage: bench/search_bench.py [--tool build-release/bin/tavrel-tool]
                             [--course DIR] [--pages 10000] [--runs 15]
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WORDS = (
    "дом мама папа школа учитель ученик книга тетрадь ручка карандаш стол стул окно дверь "
    "город улица площадь река лес поле море небо солнце луна звезда ветер дождь снег зима "
    "весна лето осень утро день вечер ночь неделя месяц год время работа отдых праздник "
    "друг подруга семья брат сестра бабушка дедушка сын дочь человек люди ребёнок дети "
    "читать писать говорить слушать смотреть видеть знать думать понимать помнить любить "
    "жить идти ехать бежать стоять сидеть лежать спать есть пить играть петь рисовать "
    "большой маленький новый старый хороший плохой красивый белый чёрный красный синий "
    "зелёный жёлтый быстро медленно громко тихо хорошо плохо много мало всегда никогда "
    "слово предложение текст правило упражнение вопрос ответ пример задание глагол "
    "существительное прилагательное наречие местоимение падеж число род время спряжение"
).split()

# Found in about one page in a hundred, never in a title.
RARE = "эрудиция"
# Found in every page.
COMMON = "упражнение"

PAGES_PER_FOLDER = 100
PAGE_BYTES = 12_000


def make_course(root, pages, seed=1):
    rng = random.Random(seed)
    data = os.path.join(root, "data")
    os.makedirs(os.path.join(data, "patterns"), exist_ok=True)
    with open(os.path.join(data, "patterns", "search.tpl"), "wb") as f:
        f.write(b"prefix=<table>;\r\npostfix=</table>;\r\npre_even=<tr class=even><td>;\r\n"
                b"post_even=</td></tr>;\r\npre_odd_row=<tr class=odd><td>;\r\npost_odd_row=</td></tr>;\r\n"
                b"middle=<br>;\r\nempty=<p>nothing</p>;\r\n")
    for n in range(pages):
        folder = "unit%03d" % (n // PAGES_PER_FOLDER)
        os.makedirs(os.path.join(data, folder), exist_ok=True)
        lines = ["<?template_top=top.html;", "template_bot=bottom.html;",
                 "title=Урок %d: %s %s;" % (n + 1, rng.choice(WORDS), rng.choice(WORDS)), "?>"]
        size = sum(len(l) for l in lines)
        while size < PAGE_BYTES:
            words = [rng.choice(WORDS) for _ in range(rng.randint(8, 16))]
            if rng.random() < 0.3:
                target = rng.randrange(pages)
                words.insert(rng.randrange(len(words)),
                             '<a href="../unit%03d/page%05d.html">%s</a>'
                             % (target // PAGES_PER_FOLDER, target, rng.choice(WORDS)))
            line = "<p>" + " ".join(words).capitalize() + ".</p>"
            lines.append(line)
            size += len(line) + 2
        if n % 100 == 37:
            lines.insert(rng.randrange(4, len(lines)), "<p>Настоящая " + RARE.upper() + " нужна.</p>")
        with open(os.path.join(data, folder, "page%05d.html" % n), "wb") as f:
            f.write("\r\n".join(lines).encode("cp1251") + b"\r\n")


def timed(cmd, env):
    start = time.perf_counter()
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    elapsed = time.perf_counter() - start
    if result.returncode not in (0, 1):
        sys.exit("failed: %s\n%s" % (" ".join(map(str, cmd)), result.stderr.decode(errors="replace")))
    return elapsed, result.stdout


def commands(tool, course, word, pin):
    data = os.path.join(course, "data")
    prefix = ["taskset", "-c", "0,1"] if pin else []
    return {
        "tavrel": prefix + [tool, "search", course, word],
        "rg": prefix + ["rg", "-l", "-i", "-F", "--encoding", "windows-1251", word, data],
        # The course's own bytes: grep compares them, it does not transcode.
        "grep": prefix + ["grep", "-rilF", word.encode("cp1251"), data],
    }


def environment(name):
    env = dict(os.environ)
    if name == "grep":
        env["LC_ALL"] = "C"
    return env


def bench(tool, course, word, runs, pin):
    cmds = commands(tool, course, word, pin)
    outputs = {}
    for name, cmd in cmds.items():  # warm the cache, check the answers
        outputs[name] = timed(cmd, environment(name))[1]
    found = {line.split(b"\t")[0].replace(b"\\", b"/").decode("utf-8") for line in outputs["tavrel"].splitlines()}
    by_rg = {os.path.relpath(p.decode(), os.path.join(course, "data")) for p in outputs["rg"].splitlines()}
    by_rg.discard("vorna_search.tmp")  # the results page the tool has just written
    if found != by_rg:
        # rg also looks into the headers, which the search leaves out.
        print("note: tavrel found %d pages, rg %d" % (len(found), len(by_rg)))
    times = {name: [] for name in cmds}
    for _ in range(runs):
        for name, cmd in cmds.items():
            times[name].append(timed(cmd, environment(name))[0])
    medians = {name: statistics.median(t) for name, t in times.items()}
    where = "2 cores (taskset -c 0,1)" if pin else "%d cores" % len(os.sched_getaffinity(0))
    print("\n%s, word %s, %d pages found, %d runs, medians:" % (where, word, len(found), runs))
    for name in cmds:
        print("  %-7s %8.1f ms" % (name, medians[name] * 1000))
    print("  tavrel/rg   %.2f" % (medians["tavrel"] / medians["rg"]))
    print("  tavrel/grep %.2f" % (medians["tavrel"] / medians["grep"]))
    print("  rg/grep     %.2f" % (medians["rg"] / medians["grep"]))
    return medians


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", default=os.path.join(here, "..", "build-release", "bin", "tavrel-tool"))
    parser.add_argument("--course", help="course folder to make (or reuse); a temporary one by default")
    parser.add_argument("--pages", type=int, default=10_000)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--words", nargs="+", default=[RARE, COMMON])
    args = parser.parse_args()
    for program in ("rg", "grep", "taskset"):
        if shutil.which(program) is None:
            sys.exit("%s is needed (scripts/install-deps.sh installs it)" % program)

    temporary = None
    course = args.course
    if course is None:
        temporary = tempfile.mkdtemp(prefix="tavrel-search-bench-")
        course = temporary
    try:
        if not os.path.isdir(os.path.join(course, "data")):
            make_course(course, args.pages)
        total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(os.path.join(course, "data"))
                    for f in fs)
        print("course %s: %d pages, %.0f MB" % (course, args.pages, total / 1e6))
        for pin in (False, True):
            for word in args.words:
                bench(os.path.abspath(args.tool), course, word, args.runs, pin)
    finally:
        if temporary:
            shutil.rmtree(temporary, ignore_errors=True)


if __name__ == "__main__":
    main()
