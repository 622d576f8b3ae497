// Golden-section search for a maximum, the one used wherever a peak of an error is refined.
#pragma once

#include <algorithm>
#include <cstddef>

namespace fir {

constexpr double kGoldenRatio = 0.6180339887498949;  // (sqrt 5 - 1) / 2
constexpr std::size_t kGoldenBlock = 8;              // brackets searched in step (at most)

// The last two interior points of the search and g at them.
template <typename V>
struct GoldenPoints {
  double x1;
  V g1;
  double x2;
  V g2;
};

// Searches each bracket [a[i], b[i]] (i < count) for a maximum of g: each of `steps` cuts keeps
// the side of the larger value, reusing one interior point, so the bracket shrinks to
// 0.618^steps of its width for steps + 2 evaluations of g. The brackets advance together:
// g(x, v, first, m) sets v[j] to g at x[j] in bracket first + j, for j < m, so that an evaluator
// can overlap the m sums (each value as a lone evaluation gives it: the result does not depend
// on how the brackets are grouped).
template <typename V, typename G>
void golden_max_each(const G& g, const double* a, const double* b, std::size_t count, int steps, GoldenPoints<V>* out) {
  for (std::size_t first = 0; first < count; first += kGoldenBlock) {
    const std::size_t m = std::min(kGoldenBlock, count - first);
    GoldenPoints<V>* p = out + first;
    double lo[kGoldenBlock], hi[kGoldenBlock], x[kGoldenBlock];
    V v[kGoldenBlock];
    bool left[kGoldenBlock];
    for (std::size_t i = 0; i < m; ++i) {
      lo[i] = a[first + i];
      hi[i] = b[first + i];
      x[i] = hi[i] - kGoldenRatio * (hi[i] - lo[i]);
    }
    g(x, v, first, m);
    for (std::size_t i = 0; i < m; ++i) {
      p[i].x1 = x[i];
      p[i].g1 = v[i];
      x[i] = lo[i] + kGoldenRatio * (hi[i] - lo[i]);
    }
    g(x, v, first, m);
    for (std::size_t i = 0; i < m; ++i) {
      p[i].x2 = x[i];
      p[i].g2 = v[i];
    }
    for (int step = 0; step < steps; ++step) {
      for (std::size_t i = 0; i < m; ++i) {
        left[i] = p[i].g1 >= p[i].g2;
        if (left[i]) {
          hi[i] = p[i].x2;
          p[i].x2 = p[i].x1;
          p[i].g2 = p[i].g1;
          x[i] = hi[i] - kGoldenRatio * (hi[i] - lo[i]);
        } else {
          lo[i] = p[i].x1;
          p[i].x1 = p[i].x2;
          p[i].g1 = p[i].g2;
          x[i] = lo[i] + kGoldenRatio * (hi[i] - lo[i]);
        }
      }
      g(x, v, first, m);
      for (std::size_t i = 0; i < m; ++i) {
        if (left[i]) {
          p[i].x1 = x[i];
          p[i].g1 = v[i];
        } else {
          p[i].x2 = x[i];
          p[i].g2 = v[i];
        }
      }
    }
  }
}

// One bracket, g(x) evaluated one point at a time.
template <typename V, typename G>
GoldenPoints<V> golden_max(const G& g, double a, double b, int steps) {
  GoldenPoints<V> p;
  golden_max_each<V>([&](const double* x, V* v, std::size_t, std::size_t) { v[0] = g(x[0]); }, &a, &b, 1, steps, &p);
  return p;
}

}  // namespace fir
