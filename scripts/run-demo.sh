#!/usr/bin/env bash
# Installs what is needed, makes a Release build (what a learner gets, not
# the debug build the tests use), and starts Tavrel on the demo course.
# Without a display the program runs under Xvfb for a while and a screenshot
# of the screen is saved in screenshots/demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release

course="$PWD/build-release/demo-course"
if [ -n "${DISPLAY:-}" ]; then
  exec "$course/tavrel"
fi

mkdir -p screenshots
shot="$PWD/screenshots/demo.png"
seconds="${TAVREL_DEMO_SECONDS:-12}"
xvfb-run -a -s "-screen 0 1600x1200x24" bash -c '
  "$1/tavrel" & pid=$!
  sleep "$3"
  import -window root "$2"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' _ "$course" "$shot" "$seconds"
echo "No display: ran under Xvfb; screenshot saved to $shot"
