// Work split over threads, the one way the engine and the programs split it: contiguous parts of
// an index range, each index computed by the same code whatever the split, so that the results
// do not depend on the number of threads.
#pragma once

#include <algorithm>
#include <thread>
#include <vector>

namespace fir {

// f(begin, end) over [0, count), split into contiguous parts run on `threads` threads (fewer
// when the parts would hold under 64 indices each).
template <typename F>
void parallel_for(int count, int threads, const F& f) {
  const int parts = std::max(1, std::min(threads, count / 64));
  if (parts == 1) {
    f(0, count);
    return;
  }
  std::vector<std::thread> pool;
  for (int t = 1; t < parts; ++t) {
    const int b = static_cast<int>(static_cast<long long>(count) * t / parts);
    const int e = static_cast<int>(static_cast<long long>(count) * (t + 1) / parts);
    pool.emplace_back([&f, b, e] { f(b, e); });
  }
  f(0, static_cast<int>(static_cast<long long>(count) / parts));
  for (std::thread& t : pool) t.join();
}

}  // namespace fir
