// Golden-section search for a maximum, the one used wherever a peak of an error is refined.
#pragma once

namespace fir {

constexpr double kGoldenRatio = 0.6180339887498949;  // (sqrt 5 - 1) / 2

// The last two interior points of the search and g at them.
template <typename V>
struct GoldenPoints {
  double x1;
  V g1;
  double x2;
  V g2;
};

// Searches [a, b] for a maximum of g: each of `steps` cuts keeps the side of the larger value,
// reusing one interior point, so the bracket shrinks to 0.618^steps of its width for steps + 2
// evaluations of g.
template <typename V, typename G>
GoldenPoints<V> golden_max(const G& g, double a, double b, int steps) {
  double x1 = b - kGoldenRatio * (b - a);
  double x2 = a + kGoldenRatio * (b - a);
  V g1 = g(x1);
  V g2 = g(x2);
  for (int step = 0; step < steps; ++step) {
    if (g1 >= g2) {
      b = x2;
      x2 = x1;
      g2 = g1;
      x1 = b - kGoldenRatio * (b - a);
      g1 = g(x1);
    } else {
      a = x1;
      x1 = x2;
      g1 = g2;
      x2 = a + kGoldenRatio * (b - a);
      g2 = g(x2);
    }
  }
  return {x1, g1, x2, g2};
}

}  // namespace fir
