#pragma once
// What the benchmarks that time steps round after round share: the median of the rounds in
// milliseconds, one step's time, and the machine's load beside the figures.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

namespace zvk::benchtiming {

// The median of round times given in seconds, in milliseconds.
inline double medianMs(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : 1000.0 * (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// The seconds a step took; what it returned (whether it worked) in `ok`.
template <typename Step>
double seconds(const Step& step, bool* ok) {
  const auto start = std::chrono::steady_clock::now();
  *ok = step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The one-minute load average, reported beside a benchmark's figures.
inline double loadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = 0;
  in >> one;
  return one;
}

}  // namespace zvk::benchtiming
