#include "engine/precise_level.h"

#include <climits>
#include <cstddef>

#if FIRDESIGN_MPFR
#include <mpfr.h>
#else
#include "engine/refined_interpolation.h"
#endif

namespace fir {

#if FIRDESIGN_MPFR

namespace {

// An array of MPFR numbers that frees itself.
class Numbers {
 public:
  Numbers(std::size_t n, int bits) : v_(n) {
    for (mpfr_t& x : v_) mpfr_init2(x, bits);
  }
  ~Numbers() {
    for (mpfr_t& x : v_) mpfr_clear(x);
  }
  Numbers(const Numbers&) = delete;
  Numbers& operator=(const Numbers&) = delete;
  mpfr_ptr operator[](std::size_t i) { return v_[i]; }

 private:
  std::vector<mpfr_t> v_;
};

}  // namespace

bool precise_level(const std::vector<BasicPoint<long double>>& ref, int bits, std::vector<long double>& weight,
                   int& dropped, long double& delta, SetValues<long double>& y) {
  const std::size_t n = ref.size();
  Numbers s(n, bits), c(n, bits), w(n, bits), t(6, bits);
  mpfr_ptr pi = t[0], u = t[1], v = t[2], d = t[3], num = t[4], den = t[5];
  mpfr_const_pi(pi, MPFR_RNDN);
  for (std::size_t k = 0; k < n; ++k) {
    // sin and cos of pi f; f is a double, exact here.
    mpfr_set_d(u, ref[k].f, MPFR_RNDN);
    mpfr_mul(u, u, pi, MPFR_RNDN);
    mpfr_sin_cos(s[k], c[k], u, MPFR_RNDN);
  }
  // w_k = 1 / prod_{j != k} d(k, j), d(k, j) = (s_k c_j + c_k s_j)(s_k c_j - c_k s_j)
  //     = sin(pi (f_k + f_j)) sin(pi (f_k - f_j)) = (x_j - x_k) / 2.
  for (std::size_t k = 0; k < n; ++k) {
    mpfr_set_ui(w[k], 1, MPFR_RNDN);
    for (std::size_t j = 0; j < n; ++j) {
      if (j == k) continue;
      mpfr_mul(u, s[k], c[j], MPFR_RNDN);
      mpfr_mul(v, c[k], s[j], MPFR_RNDN);
      mpfr_add(d, u, v, MPFR_RNDN);
      mpfr_sub(u, u, v, MPFR_RNDN);
      mpfr_mul(d, d, u, MPFR_RNDN);
      mpfr_mul(w[k], w[k], d, MPFR_RNDN);
    }
    if (mpfr_zero_p(w[k])) return false;
    mpfr_ui_div(w[k], 1, w[k], MPFR_RNDN);
  }
  mpfr_set_zero(num, 1);
  mpfr_set_zero(den, 1);
  for (std::size_t k = 0; k < n; ++k) {
    mpfr_mul_d(u, w[k], static_cast<double>(ref[k].des), MPFR_RNDN);
    mpfr_add(num, num, u, MPFR_RNDN);
    mpfr_div_d(u, w[k], static_cast<double>(ref[k].wt), MPFR_RNDN);
    if (k % 2 == 0) {
      mpfr_add(den, den, u, MPFR_RNDN);
    } else {
      mpfr_sub(den, den, u, MPFR_RNDN);
    }
  }
  mpfr_div(d, num, den, MPFR_RNDN);
  mpfr_neg(d, d, MPFR_RNDN);  // delta
  delta = mpfr_get_ld(d, MPFR_RNDN);
  y.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    mpfr_div_d(u, d, static_cast<double>(ref[k].wt), MPFR_RNDN);
    if (k % 2 != 0) mpfr_neg(u, u, MPFR_RNDN);
    mpfr_add_d(u, u, static_cast<double>(ref[k].des), MPFR_RNDN);
    y.hi[k] = mpfr_get_ld(u, MPFR_RNDN);
    mpfr_set_ld(v, y.hi[k], MPFR_RNDN);
    mpfr_sub(u, u, v, MPFR_RNDN);
    y.lo[k] = mpfr_get_ld(u, MPFR_RNDN);
  }
  // The weights to long double with a common scale: the largest exponent dropped.
  long top = LONG_MIN;
  for (std::size_t k = 0; k < n; ++k) {
    const long e = mpfr_get_exp(w[k]);
    if (e > top) top = e;
  }
  weight.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    mpfr_div_2si(u, w[k], top, MPFR_RNDN);
    weight[k] = mpfr_get_ld(u, MPFR_RNDN);
  }
  dropped = static_cast<int>(top);
  return true;
}

#else

// Without MPFR: the weights and the level in long double.
bool precise_level(const std::vector<BasicPoint<long double>>& ref, int /*bits*/, std::vector<long double>& weight,
                   int& dropped, long double& delta, SetValues<long double>& y) {
  if (!barycentric_weights(ref, weight, dropped)) return false;
  long double num = 0.0L;
  long double den = 0.0L;
  for (std::size_t k = 0; k < ref.size(); ++k) {
    num += weight[k] * ref[k].des;
    den += (k % 2 == 0 ? weight[k] : -weight[k]) / ref[k].wt;
  }
  delta = -num / den;
  y.resize(ref.size());
  for (std::size_t k = 0; k < ref.size(); ++k) y.assign(k, ref[k].des + (k % 2 == 0 ? delta : -delta) / ref[k].wt);
  return true;
}

#endif

}  // namespace fir
