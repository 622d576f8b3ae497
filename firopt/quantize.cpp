/*
 * Scales each tap by 2^frac_bits, rounds it, and keeps both the integer k and the exact k 2^-B.
 * Only the first tap whose k leaves int32 names the overflow; after any overflow both vectors come
 * back empty.
 */
#include "firopt/quantize.h"

#include <cmath>

#include "firopt/decimal.h"

namespace firopt {

Quantized quantize(const std::vector<double>& taps, int frac_bits) {
  Quantized q;
  constexpr double kInt32Max = 2147483647.0;
  constexpr double kInt32Min = -2147483648.0;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const double scaled = std::ldexp(taps[i], frac_bits);
    const double k = std::round(scaled);
    if (!(k >= kInt32Min && k <= kInt32Max)) {
      if (q.fits) {
        q.overflow = "coefficient h[" + std::to_string(i) + "] = " + exact(taps[i]) + " times 2^" +
                     std::to_string(frac_bits) + " rounds to " + shortest(k) +
                     ", beyond a 32-bit integer; use fewer fractional bits";
      }
      q.fits = false;
      continue;
    }
    const auto v = static_cast<std::int64_t>(k);
    // One k beyond int16's range, such as 40000, makes the whole array int32.
    if (v < -32768 || v > 32767) q.width = 32;
    q.k.push_back(v);
    q.taps.push_back(std::ldexp(k, -frac_bits));
  }
  if (!q.fits) {
    q.k.clear();
    q.taps.clear();
  }
  return q;
}

}  // namespace firopt
