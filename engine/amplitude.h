// The zero-phase amplitude of a linear-phase filter, straight from its taps.
//
// A(f) = sum_j b_j t(2 pi f (j + o)): t = cos for a symmetric filter, sin for an antisymmetric
// one; o = 0 for an odd length, 1/2 for an even one; b_j pairs the taps at distance j + o from
// the centre. It is summed by Clenshaw's recurrence in Reinsch's form, which carries the
// differences of successive terms and the factor 2 cos(2 pi f) -+ 2 formed from half-angle
// sines, so that its rounding error stays near n eps sum |b_j| where the plain recurrence grows
// like n^2 eps near f = 0 and 0.5. T is the arithmetic of the sum (double or long double).
// Where the symmetry holds A at zero (f = 0 antisymmetric, f = 0.5 for a symmetric even or an
// antisymmetric odd length) the value is exactly 0, not the rounding of the sines there.
#pragma once

#include <cstddef>
#include <vector>

namespace fir {

template <typename T>
class Amplitude {
 public:
  Amplitude(const std::vector<double>& taps, bool antisymmetric);
  T at(double f) const;
  T slope_at_zero() const;  // dA/df at 0, for an antisymmetric filter
  // sum_j |b_j| and sum_j |b_j| 2 pi (j + o): bounds of |A(f)| and of |A(f) / f| (antisymmetric).
  T magnitude_sum() const;
  T slope_sum() const;
  std::size_t terms() const { return b_.size(); }  // the b_j summed

 private:
  bool anti_;
  bool even_;
  std::vector<T> b_;
};

extern template class Amplitude<double>;
extern template class Amplitude<long double>;

}  // namespace fir
