// The zero-phase amplitude against a brute-force transform: |A(f)| must equal |H(f)| with
// H(f) = sum_n h[n] e^{-j 2 pi f n}, summed in long double, for every length and both symmetries.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "firresp/response.h"

namespace {

long double magnitude_by_transform(const std::vector<double>& h, double f) {
  const long double pi = 3.141592653589793238462643383279502884L;
  long double re = 0.0L, im = 0.0L;
  for (size_t n = 0; n < h.size(); ++n) {
    const long double arg = 2.0L * pi * static_cast<long double>(f) * static_cast<long double>(n);
    re += h[n] * std::cos(arg);
    im -= h[n] * std::sin(arg);
  }
  return std::sqrt(re * re + im * im);
}

TEST(Amplitude, MatchesTheTransformForEveryLengthAndSymmetry) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= 40; ++n) {
    for (bool anti : {false, true}) {
      std::vector<double> h(static_cast<size_t>(n));
      for (int k = 0; k < (n + 1) / 2; ++k) {
        const double v = u(rng);
        h[static_cast<size_t>(k)] = v;
        h[static_cast<size_t>(n - 1 - k)] = anti ? -v : v;
      }
      if (anti && n % 2 == 1) h[static_cast<size_t>(n / 2)] = 0.0;
      const firresp::Symmetry s = firresp::detect_symmetry(h, anti);
      ASSERT_EQ(s.antisymmetric, anti) << "length " << n;
      ASSERT_EQ(s.symmetry_case, anti ? (n % 2 ? 3 : 4) : (n % 2 ? 1 : 2)) << "length " << n;
      for (int k = 0; k <= 50; ++k) {
        const double f = 0.01 * k;
        const double a = firresp::amplitude(h, anti, f);
        const double m = static_cast<double>(magnitude_by_transform(h, f));
        EXPECT_NEAR(std::fabs(a), m, 1e-13 * n) << "length " << n << (anti ? " antisymmetric" : " symmetric")
                                                << " f " << f;
      }
    }
  }
}

// The sign convention: a positive slope at 0 for the differentiator-like response h = (1, -1)
// (A(f) = 2 sin(pi f)), and A'(0) from slope_at_zero equal to the difference quotient.
TEST(Amplitude, AntisymmetricSignAndSlopeAtZero) {
  const std::vector<double> h{0.5, 1.0, -1.0, -0.5};
  const double a = firresp::amplitude(h, true, 0.1);
  EXPECT_NEAR(a, 2.0 * std::sin(3.0 * M_PI * 0.1) * 0.5 + 2.0 * std::sin(M_PI * 0.1), 1e-15);
  const double eps = 1e-7;
  EXPECT_NEAR(firresp::slope_at_zero(h), firresp::amplitude(h, true, eps) / eps, 1e-6);
}

}  // namespace
