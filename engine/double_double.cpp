#include "engine/double_double.h"

#include <array>
#include <utility>

namespace fir {

namespace {

// Taylor coefficients (-1)^k / (2k + 1)! and (-1)^k / (2k)!, k = 0..kTerms - 1, in double-double:
// on |u| <= pi / 4 the first omitted term is below 2^-110 of the sum.
constexpr int kTerms = 16;
struct Taylor {
  std::array<DoubleDouble, kTerms> sine, cosine;
  Taylor() {
    DoubleDouble factorial = 1.0;  // k!, exact while it fits 106 bits
    for (int k = 0; k < 2 * kTerms; ++k) {
      if (k > 0) factorial = factorial * static_cast<double>(k);
      const DoubleDouble inverse = DoubleDouble(1.0) / factorial;
      const DoubleDouble signed_inverse = (k / 2) % 2 == 0 ? inverse : -inverse;
      if (k % 2 == 0) {
        cosine[static_cast<std::size_t>(k / 2)] = signed_inverse;
      } else {
        sine[static_cast<std::size_t>(k / 2)] = signed_inverse;
      }
    }
  }
};

// sum c_k w^k by Horner's rule.
DoubleDouble series(const std::array<DoubleDouble, kTerms>& c, DoubleDouble w) {
  DoubleDouble s = c[kTerms - 1];
  for (int k = kTerms - 2; k >= 0; --k) s = s * w + c[static_cast<std::size_t>(k)];
  return s;
}

}  // namespace

void sin_cos_pi(double x, DoubleDouble& s, DoubleDouble& c) {
  if (!std::isfinite(x)) {
    s = c = x - x;  // NaN
    return;
  }
  // Reduction, every step exact: x = sign (k + r), then r to [0, 1/4] by the symmetries of
  // sin and cos about 1, 1/2 and 1/4.
  const bool negative = x < 0.0;
  double r = std::fmod(std::fabs(x), 2.0);
  double sine_sign = negative ? -1.0 : 1.0;
  double cosine_sign = 1.0;
  if (r >= 1.0) {
    r -= 1.0;
    sine_sign = -sine_sign;
    cosine_sign = -cosine_sign;
  }
  if (r > 0.5) {
    r = 1.0 - r;
    cosine_sign = -cosine_sign;
  }
  const bool swap = r > 0.25;
  if (swap) r = 0.5 - r;
  // u = pi r to double-double accuracy (pi = kPiHi + kPiLo to some 2^-160).
  constexpr double kPiHi = 3.141592653589793116;
  constexpr double kPiLo = 1.2246467991473532e-16;
  DoubleDouble u = dd::two_prod(kPiHi, r);
  u = u + DoubleDouble(kPiLo * r);
  static const Taylor taylor;
  const DoubleDouble w = u * u;
  DoubleDouble sn = u * series(taylor.sine, w);
  DoubleDouble cs = series(taylor.cosine, w);
  if (swap) std::swap(sn, cs);
  s = sine_sign < 0.0 ? -sn : sn;
  c = cosine_sign < 0.0 ? -cs : cs;
}

}  // namespace fir
