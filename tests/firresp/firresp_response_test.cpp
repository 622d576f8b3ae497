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
        EXPECT_NEAR(std::fabs(a), m, 1e-13 * n)
            << "length " << n << (anti ? " antisymmetric" : " symmetric") << " f " << f;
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

namespace {

// A(f) summed term by term in long double with each phase reduced exactly: f (53 bits) is split
// into two parts whose products with the half-integer offset n - M are exact, and only the
// fraction of a cycle is turned into an angle.
long double amplitude_exact_phase(const std::vector<double>& h, bool anti, double f) {
  const long double two_pi = 6.283185307179586476925286766559005768L;
  const double f_hi = static_cast<double>(static_cast<float>(f));
  const double f_lo = f - f_hi;
  long double sum = 0.0L;
  const size_t n = h.size();
  for (size_t k = 0; k < n; ++k) {
    const long double offset = 0.5L * (static_cast<long double>(n) - 1.0L) - static_cast<long double>(k);
    long double cycles = static_cast<long double>(f_hi) * offset;
    cycles -= std::floor(cycles);
    cycles += static_cast<long double>(f_lo) * offset;
    const long double arg = two_pi * cycles;
    sum += h[k] * (anti ? std::sin(arg) : std::cos(arg));
  }
  return sum;
}

std::vector<double> random_linear_phase(int n, bool anti, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> h(static_cast<size_t>(n));
  for (int k = 0; k < (n + 1) / 2; ++k) {
    const double v = u(rng);
    h[static_cast<size_t>(k)] = v;
    h[static_cast<size_t>(n - 1 - k)] = anti ? -v : v;
  }
  if (anti && n % 2 == 1) h[static_cast<size_t>(n / 2)] = 0.0;
  return h;
}

// The recurrence's stated accuracy, 2e-20 K S plus the rounding of the result to double, over
// the lengths of the console and of firopt's longest designs, at frequencies across the band and
// crowding 0, 0.25 and 0.5, where the plain Clenshaw recurrence (without Reinsch's form) loses
// digits in proportion to K^2 and fails this bound by orders of magnitude.
TEST(Amplitude, WithinItsStatedAccuracyAtEveryLength) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0.0, 0.5);
  std::vector<double> freqs{1e-9,      1e-6, 3e-4,       0.01,       0.2499999, 0.25,
                            0.2500001, 0.49, 0.5 - 3e-4, 0.5 - 1e-6, 0.5 - 1e-9};
  for (int k = 0; k < 40; ++k) freqs.push_back(u(rng));
  for (int n : {127, 128, 255, 1023, 1024, 4095, 4096}) {
    for (bool anti : {false, true}) {
      const std::vector<double> h = random_linear_phase(n, anti, rng);
      const firresp::Series series = firresp::fold(h, anti);
      const double s = static_cast<double>(series.amplitude.magnitude_sum());
      const double bound_terms = 2e-20 * static_cast<double>(series.amplitude.terms()) * s;
      const std::vector<double> batch = firresp::amplitudes(series, freqs);
      for (size_t i = 0; i < freqs.size(); ++i) {
        const double f = freqs[i];
        const long double exact = amplitude_exact_phase(h, anti, f);
        const double a = firresp::amplitude(series, f);
        const double tol = bound_terms + std::ldexp(std::fabs(static_cast<double>(exact)), -53);
        EXPECT_LE(std::fabs(static_cast<double>(a - exact)), tol)
            << "length " << n << (anti ? " antisymmetric" : " symmetric") << " f " << f << ": error "
            << static_cast<double>(a - exact) << ", stated " << tol;
        EXPECT_EQ(batch[i], a) << "a list gives the values one by one gives, f " << f;
      }
    }
  }
}

// Where the symmetry holds the amplitude at zero, the value is exactly 0, whatever the taps.
TEST(Amplitude, ForcedZerosAreExact) {
  std::mt19937 rng(5);
  for (int n : {20, 21, 128, 4095, 4096}) {
    for (bool anti : {false, true}) {
      const std::vector<double> h = random_linear_phase(n, anti, rng);
      const int c = anti ? (n % 2 ? 3 : 4) : (n % 2 ? 1 : 2);
      if (c >= 3) {
        EXPECT_EQ(firresp::amplitude(h, anti, 0.0), 0.0) << "case " << c << " at 0";
      }
      if (c == 2 || c == 3) {
        EXPECT_EQ(firresp::amplitude(h, anti, 0.5), 0.0) << "case " << c << " at 0.5";
      }
    }
  }
}

// The rounding sum by rotation against its definition, sum d[n] |cos or sin of term n|, with
// each phase reduced as above: within 1e-12 of it, far below the three digits printed.
TEST(RoundingSums, MatchTheirDefinition) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(0.0, 0.5), d(0.0, 1e-6);
  std::vector<double> freqs{0.0, 0.5};
  for (int k = 0; k < 30; ++k) freqs.push_back(u(rng));
  for (int n : {5, 24, 127, 4095, 4096}) {
    for (bool anti : {false, true}) {
      std::vector<double> half(static_cast<size_t>(n));
      double total = 0.0;  // scales the oracle's own error where every sine or cosine is 0
      for (double& x : half) x = d(rng), total += x;
      const std::vector<double> sums = firresp::rounding_sums(half, anti, freqs);
      for (size_t i = 0; i < freqs.size(); ++i) {
        const long double two_pi = 6.283185307179586476925286766559005768L;
        long double expected = n % 2 == 1 ? half[static_cast<size_t>(n / 2)] : 0.0L;
        for (int k = 0; k < n / 2; ++k) {
          const long double cycles = static_cast<long double>(freqs[i]) * (0.5L * (n - 1) - k);
          const long double arg = two_pi * (cycles - std::floor(cycles));
          expected += (half[static_cast<size_t>(k)] + half[static_cast<size_t>(n - 1 - k)]) *
                      std::fabs(anti ? std::sin(arg) : std::cos(arg));
        }
        EXPECT_NEAR(sums[i], static_cast<double>(expected), 1e-12 * static_cast<double>(expected) + 1e-18 * total)
            << "length " << n << " f " << freqs[i];
      }
    }
  }
}

}  // namespace
