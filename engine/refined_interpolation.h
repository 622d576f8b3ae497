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
#include "engine/refined.h"

namespace fir {

// s = sin(pi f) and c = cos(pi f) to their relative accuracy: above f = 0.25 from the
// complement g = 0.5 - f (exact there), so that c keeps its digits as it nears zero at f = 0.5
// (cos of a rounded pi f would keep only the absolute accuracy of its argument).
inline void set_angles(RefinedPoint& p) {
  if (p.f > 0.25) {
    const double g = 0.5 - p.f;
    p.s = std::cos(kPi * g);
    p.c = std::sin(kPi * g);
  } else {
    p.s = std::sin(kPi * p.f);
    p.c = std::cos(kPi * p.f);
  }
}

inline double half_difference(const RefinedPoint& a, const RefinedPoint& b) {
  const double u = a.s * b.c;
  const double v = a.c * b.s;
  return (u + v) * (u - v);
}

// The weights of the set `ref`, scaled by a common 2^-dropped; false when two points coincide.
bool barycentric_weights(const std::vector<RefinedPoint>& ref, std::vector<double>& w, int& dropped);

// The interpolant through (ref, y) at t by the second form, sum w_k y_k / d(t, k) over
// sum w_k / d(t, k): fast, for points in the bands, where the set surrounds t.
double interpolate(const RefinedPoint& t, const std::vector<RefinedPoint>& ref, const std::vector<double>& w,
                   const SetValues& y);

// The same by the first form, for points anywhere in [0, 0.5] (also in transition bands).
double interpolate_anywhere(const RefinedPoint& t, const std::vector<RefinedPoint>& ref,
                            const std::vector<double>& w, int dropped, const SetValues& y);

}  // namespace fir
