#include "engine/refined_interpolation.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace fir {

namespace {

// A product of many factors of magnitude at most 1, kept as mantissa * 2^exponent: the
// mantissa is brought back to [0.5, 1) every 16 factors, long before it could underflow.
struct ScaledProduct {
  double m = 1.0;
  long e = 0;
  int count = 0;
  void times(double d) {
    m *= d;
    if (++count % 16 == 0) normalise();
  }
  void normalise() {
    int ex = 0;
    m = std::frexp(m, &ex);
    e += ex;
  }
};

}  // namespace

bool barycentric_weights(const std::vector<RefinedPoint>& ref, std::vector<double>& w, int& dropped) {
  const std::size_t n = ref.size();
  std::vector<long> ex(n);
  w.assign(n, 0.0);
  long top = LONG_MIN;
  for (std::size_t k = 0; k < n; ++k) {
    ScaledProduct p;
    for (std::size_t j = 0; j < n; ++j) {
      if (j != k) p.times(half_difference(ref[k], ref[j]));
    }
    p.normalise();
    if (p.m == 0.0) return false;
    // 1 / (m 2^e) = (1 / m) 2^-e, with 1 / m in (1, 2].
    w[k] = 1.0 / p.m;
    ex[k] = -p.e;
    top = std::max(top, ex[k]);
  }
  for (std::size_t k = 0; k < n; ++k) w[k] = std::ldexp(w[k], static_cast<int>(ex[k] - top));
  dropped = static_cast<int>(top);
  return true;
}

double interpolate(const RefinedPoint& t, const std::vector<RefinedPoint>& ref, const std::vector<double>& w,
                   const SetValues& y) {
  double num = 0.0;
  double rest = 0.0;
  double den = 0.0;
  for (std::size_t k = 0; k < ref.size(); ++k) {
    const double d = half_difference(t, ref[k]);
    if (d == 0.0) return y.hi[k] + y.lo[k];
    const double q = w[k] / d;
    num += q * y.hi[k];
    rest += q * y.lo[k];
    den += q;
  }
  return (num + rest) / den;
}

double interpolate_anywhere(const RefinedPoint& t, const std::vector<RefinedPoint>& ref,
                            const std::vector<double>& w, int dropped, const SetValues& y) {
  ScaledProduct l;
  double sum = 0.0;
  double rest = 0.0;
  for (std::size_t k = 0; k < ref.size(); ++k) {
    const double d = half_difference(t, ref[k]);
    if (d == 0.0) return y.hi[k] + y.lo[k];
    l.times(d);
    const double q = w[k] / d;
    sum += q * y.hi[k];
    rest += q * y.lo[k];
  }
  l.normalise();
  return std::ldexp(l.m * (sum + rest), static_cast<int>(l.e + dropped));
}

}  // namespace fir
