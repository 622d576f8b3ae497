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

// sum_{k<n} b[k] cos(k theta) for L angles at once, by Clenshaw's recurrence
// y_k = b_k + 2 cos(theta) y_{k+1} - y_{k+2} (the sum is y_0 - cos(theta) y_1) in Reinsch's form:
// with cos(theta) >= 0 (`upper`) on d_k = y_k - y_{k+1} and lambda = 2 cos(theta) - 2 =
// -4 sin^2(theta / 2), otherwise on d_k = y_k + y_{k+1} and lambda = 2 cos(theta) + 2 =
// 4 cos^2(theta / 2). Sets d = d_0 and y1 = y_1 per angle; the sum is then d - lambda y1 / 2.
// All L angles take the same form; their recurrences are independent, so they overlap in the
// pipeline, and each gives the values it gives alone. Acc is the arithmetic of the sums.
template <std::size_t L, typename Acc, typename B>
void reinsch_sums(const B* b, std::size_t n, const Acc* lambda, bool upper, Acc* d, Acc* y1) {
  Acc y[L];
  for (std::size_t l = 0; l < L; ++l) y[l] = y1[l] = d[l] = Acc(0);
  if (upper) {
    for (std::size_t k = n; k-- > 0;) {
      for (std::size_t l = 0; l < L; ++l) {
        y1[l] = y[l];
        d[l] = d[l] + lambda[l] * y1[l] + b[k];
        y[l] = y1[l] + d[l];
      }
    }
  } else {
    for (std::size_t k = n; k-- > 0;) {
      for (std::size_t l = 0; l < L; ++l) {
        y1[l] = y[l];
        d[l] = b[k] + lambda[l] * y1[l] - d[l];
        y[l] = d[l] - y1[l];
      }
    }
  }
}

template <typename T>
class Amplitude {
 public:
  Amplitude(const std::vector<double>& taps, bool antisymmetric);
  T at(double f) const;
  // out[i] = at(f[i]) for i < count, several sums overlapped (the same values, sooner).
  void at(const double* f, T* out, std::size_t count) const;
  T slope_at_zero() const;  // dA/df at 0, for an antisymmetric filter
  // sum_j |b_j| and sum_j |b_j| 2 pi (j + o): bounds of |A(f)| and of |A(f) / f| (antisymmetric).
  T magnitude_sum() const;
  T slope_sum() const;
  std::size_t terms() const { return b_.size(); }  // the b_j summed

 private:
  struct Angle;
  static Angle angle(double f);
  T finish(const Angle& a, T d, T y1) const;
  bool forced_zero(double f) const;

  bool anti_;
  bool even_;
  std::vector<T> b_;
};

extern template class Amplitude<double>;
extern template class Amplitude<long double>;

}  // namespace fir
