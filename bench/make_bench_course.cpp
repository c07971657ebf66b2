// Writes the benchmark pages into a course folder: make_bench_course DIR.
#include <cstdio>
#include <exception>

#include "bench_pages.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bench_course DIR\n");
    return 2;
  }
  try {
    tavrel::bench::WriteBenchCourse(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_bench_course: %s\n", e.what());
    return 1;
  }
  return 0;
}
