#include "engine/refined_interpolation.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace fir {

namespace {

// A product of many factors of magnitude at most 1, kept as mantissa * 2^exponent: the
// mantissa is brought back to [0.5, 1) every 16 factors, long before it could underflow.
template <typename T>
struct ScaledProduct {
  T m = 1.0;
  long e = 0;
  int count = 0;
  void times(T d) {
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

template <typename T>
bool barycentric_weights(const std::vector<BasicPoint<T>>& ref, std::vector<T>& w, int& dropped) {
  const std::size_t n = ref.size();
  std::vector<long> ex(n);
  w.assign(n, T(0));
  long top = LONG_MIN;
  for (std::size_t k = 0; k < n; ++k) {
    ScaledProduct<T> p;
    for (std::size_t j = 0; j < n; ++j) {
      if (j != k) p.times(half_difference(ref[k], ref[j]));
    }
    p.normalise();
    if (p.m == 0.0) return false;
    // 1 / (m 2^e) = (1 / m) 2^-e, with 1 / m in (1, 2].
    w[k] = T(1) / p.m;
    ex[k] = -p.e;
    top = std::max(top, ex[k]);
  }
  for (std::size_t k = 0; k < n; ++k) w[k] = std::ldexp(w[k], static_cast<int>(ex[k] - top));
  dropped = static_cast<int>(top);
  return true;
}

template <typename T>
T interpolate(const BasicPoint<T>& t, const std::vector<BasicPoint<T>>& ref, const std::vector<T>& w,
              const SetValues<T>& y) {
  T num = 0.0;
  T rest = 0.0;
  T den = 0.0;
  for (std::size_t k = 0; k < ref.size(); ++k) {
    const T d = half_difference(t, ref[k]);
    if (d == 0.0) return y.hi[k] + y.lo[k];
    const T q = w[k] / d;
    num += q * y.hi[k];
    rest += q * y.lo[k];
    den += q;
  }
  return (num + rest) / den;
}

template <typename T>
T interpolate_anywhere(const BasicPoint<T>& t, const std::vector<BasicPoint<T>>& ref, const std::vector<T>& w,
                       int dropped, const SetValues<T>& y) {
  ScaledProduct<T> l;
  T sum = 0.0;
  T rest = 0.0;
  for (std::size_t k = 0; k < ref.size(); ++k) {
    const T d = half_difference(t, ref[k]);
    if (d == 0.0) return y.hi[k] + y.lo[k];
    l.times(d);
    const T q = w[k] / d;
    sum += q * y.hi[k];
    rest += q * y.lo[k];
  }
  l.normalise();
  return std::ldexp(l.m * (sum + rest), static_cast<int>(l.e + dropped));
}

template bool barycentric_weights(const std::vector<BasicPoint<double>>&, std::vector<double>&, int&);
template bool barycentric_weights(const std::vector<BasicPoint<long double>>&, std::vector<long double>&, int&);
template double interpolate(const BasicPoint<double>&, const std::vector<BasicPoint<double>>&,
                            const std::vector<double>&, const SetValues<double>&);
template long double interpolate(const BasicPoint<long double>&, const std::vector<BasicPoint<long double>>&,
                                 const std::vector<long double>&, const SetValues<long double>&);
template double interpolate_anywhere(const BasicPoint<double>&, const std::vector<BasicPoint<double>>&,
                                     const std::vector<double>&, int, const SetValues<double>&);
template long double interpolate_anywhere(const BasicPoint<long double>&, const std::vector<BasicPoint<long double>>&,
                                          const std::vector<long double>&, int, const SetValues<long double>&);

}  // namespace fir
