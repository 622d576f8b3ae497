// Polynomial interpolation on the refined extremal set, in x = cos 2 pi f.
//
// For two points a, b:  x_a - x_b = cos 2 pi f_a - cos 2 pi f_b
//                                 = -2 sin(pi (f_a + f_b)) sin(pi (f_a - f_b)) = -2 d(a, b),
//   d(a, b) = (s_a c_b + c_a s_b)(s_a c_b - c_a s_b),  s = sin(pi f), c = cos(pi f).
// Both factors keep their relative accuracy where the abscissae crowd (near x = +-1), where
// the plain difference of two cosines loses it. The factor -2 cancels from the formulas below:
//   weights:  w_k = 1 / prod_{j != k} d(k, j), carried as w_k 2^-E (E dropped, common to all)
//   first form:   P(t) = prod_k d(t, k) * sum_k w_k y_k / d(t, k)
//   second form:  P(t) = sum_k w_k y_k / d(t, k)  /  sum_k w_k / d(t, k)
// The first form is a polynomial of degree at most the set's size minus one whatever rounding
// did to the weights, its top coefficient sum w_k y_k, which the exchange's level makes vanish:
// the trial polynomial has degree nfcns - 1, as the recovered series. The values y are carried
// to more than double precision (a double and the double of its remainder) for that: some
// weights are large where the set leaves gaps (transition bands), and y rounded to double
// would leave a top-degree part that nfcns coefficients cannot hold.
#pragma once

#include <cmath>
#include <vector>

#include "engine/constants.h"
#include "engine/elementary.h"
#include "engine/refined.h"

namespace fir {

// pi in the arithmetic T (double: the console's constant; long double: to its own precision).
template <typename T>
constexpr T pi_of() {
  return static_cast<T>(kPi);
}
template <>
constexpr long double pi_of<long double>() {
  return 3.141592653589793238462643383279502884L;
}

// s = sin(pi f) and c = cos(pi f) to their relative accuracy: above f = 0.25 from the
// complement g = 0.5 - f (exact there), so that c keeps its digits as it nears zero at f = 0.5
// (cos of a rounded pi f would keep only the absolute accuracy of its argument).
// In double the reduction of sin_pi and cos_pi is exact: the same doubles on every platform.
template <typename T>
inline void set_angles(BasicPoint<T>& p) {
  if constexpr (std::is_same_v<T, double>) {
    math::sin_cos_pi(p.f, p.s, p.c);
  } else if (p.f > 0.25) {
    const T g = static_cast<T>(0.5 - p.f);
    p.s = std::cos(pi_of<T>() * g);
    p.c = std::sin(pi_of<T>() * g);
  } else {
    p.s = std::sin(pi_of<T>() * static_cast<T>(p.f));
    p.c = std::cos(pi_of<T>() * static_cast<T>(p.f));
  }
}

// A product of many factors of magnitude at most 1, kept as mantissa * 2^exponent: the
// mantissa is brought back to [0.5, 1) every 16 factors, long before it could underflow (T:
// double, long double or DoubleDouble, whose frexp is found by its namespace).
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
    using std::frexp;
    int ex = 0;
    m = frexp(m, &ex);
    e += ex;
  }
};

template <typename T>
inline T half_difference(const BasicPoint<T>& a, const BasicPoint<T>& b) {
  const T u = a.s * b.c;
  const T v = a.c * b.s;
  return (u + v) * (u - v);
}

// The weights of the set `ref`, scaled by a common 2^-dropped; false when two points coincide.
// Each weight is formed by the same code on any number of threads.
template <typename T>
bool barycentric_weights(const std::vector<BasicPoint<T>>& ref, std::vector<T>& w, int& dropped, int threads = 1);

// The interpolant through (ref, y) at t by the second form, sum w_k y_k / d(t, k) over
// sum w_k / d(t, k): fast, for points in the bands, where the set surrounds t.
template <typename T>
T interpolate(const BasicPoint<T>& t, const std::vector<BasicPoint<T>>& ref, const std::vector<T>& w,
              const SetValues<T>& y);

// The second form laid out for speed: the set's squared sines and cosines, weights and weighted
// values w_k y_k as arrays (padded to a multiple of eight), and the sums of `interpolate` taken in
// four partial sums, term k into sum k mod 4, combined as (s0 + s1) + (s2 + s3). Terms k and
// k + 4 of a lane share one division (1 / d_a = d_b / (d_a d_b)): division bounds these sums.
// Each term is formed by the same operations, each rounded once (no contraction:
// -ffp-contract=off), so the double is the same whether the compiler packs the four lanes into
// SSE2, AVX or WebAssembly registers or does them one by one: a fixed order of operations, not
// the instruction set, decides every rounding. In long double it is `interpolate` itself (one
// running sum, no lanes).
template <typename T>
class Barycentric {
 public:
  // rest false: the sums leave out the values' remainders y_lo, whose part, at most half an ulp
  // of y times sum |w_k / d_k| over |sum w_k / d_k|, is within the rounding of the sum of the
  // y_hi terms (in double; long double keeps them).
  void assign(const std::vector<BasicPoint<T>>& ref, const std::vector<T>& w, const SetValues<T>& y, bool rest = true);
  T at(const BasicPoint<T>& t) const;

 private:
  std::size_t size_ = 0;
  bool rest_ = true;
  std::vector<T> s2_, c2_, w_, hi_, lo_;
  // long double: the set as interpolate takes it
  const std::vector<BasicPoint<T>>* ref_ = nullptr;
  const std::vector<T>* w_ref_ = nullptr;
  const SetValues<T>* y_ref_ = nullptr;
};

// Where the engine is built for SSE2 and runs on a processor with AVX2, Barycentric takes its
// sums in 256-bit registers, chosen at run time; false keeps them in 128-bit ones (for the tests,
// which compare the doubles of both).
void allow_wide_vectors(bool allow);

// The same by the first form, for points anywhere in [0, 0.5] (also in transition bands).
template <typename T>
T interpolate_anywhere(const BasicPoint<T>& t, const std::vector<BasicPoint<T>>& ref, const std::vector<T>& w,
                       int dropped, const SetValues<T>& y);

}  // namespace fir
