#pragma once
// A tiny benchmark harness: run a body many times, report the median and the spread.
// Figures are printed, never asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace xh::bench {

struct Figure {
  std::string name;
  double medianUs = 0;  // microseconds per run
  double minUs = 0, maxUs = 0;
  int runs = 0;
};

// Runs body `warmup` times untimed, then `runs` times timed (each run may loop `inner` times).
inline Figure measure(const std::string& name, const std::function<void()>& body, int runs = 31,
                      int inner = 1, int warmup = 3) {
  for (int i = 0; i < warmup; ++i) body();
  std::vector<double> us;
  us.reserve(runs);
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < inner; ++i) body();
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / inner);
  }
  std::sort(us.begin(), us.end());
  return {name, us[us.size() / 2], us.front(), us.back(), runs};
}

// As measure, with `setup` run untimed before each run (and each warm-up).
inline Figure measureAfter(const std::string& name, const std::function<void()>& setup,
                           const std::function<void()>& body, int runs = 31, int warmup = 3) {
  for (int i = 0; i < warmup; ++i) {
    setup();
    body();
  }
  std::vector<double> us;
  us.reserve(runs);
  for (int r = 0; r < runs; ++r) {
    setup();
    auto t0 = std::chrono::steady_clock::now();
    body();
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(us.begin(), us.end());
  return {name, us[us.size() / 2], us.front(), us.back(), runs};
}

inline void print(const Figure& f) {
  std::printf("%-48s median %10.1f us   spread %10.1f .. %10.1f us   (%d runs)\n", f.name.c_str(),
              f.medianUs, f.minUs, f.maxUs, f.runs);
  std::fflush(stdout);
}

// A figure as a multiple of a reference figure (the floor it is compared with).
inline void printRatio(const Figure& f, const Figure& reference) {
  print(f);
  std::printf("%-48s ratio to %s: %.2f\n", "", reference.name.c_str(),
              reference.medianUs > 0 ? f.medianUs / reference.medianUs : 0.0);
  std::fflush(stdout);
}

}  // namespace xh::bench
