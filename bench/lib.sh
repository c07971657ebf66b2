# Shared by the shell benchmarks, which source it from the project's root.

# Runs the calling script again under Xvfb when there is no display, with
# the arguments given.
under_xvfb() {
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
  fi
}

# Ends the benchmark (exit 2) when a program it needs is not built.
require_built() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || { echo "missing $program: build with scripts/build.sh release" >&2; exit 2; }
  done
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
