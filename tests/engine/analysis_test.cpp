// The engine's analysis: the amplitude of a linear-phase filter from its taps (engine/amplitude.h)
// against the direct sum of the tests' own checker, and the golden-section search
// (engine/golden.h) on functions whose maximum is known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

#include "engine/amplitude.h"
#include "engine/golden.h"
#include "tests/support/optimality.h"

namespace {

// A random filter of length n with the symmetry asked for (the centre of an odd antisymmetric one 0).
std::vector<double> random_filter(int n, bool anti, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> h(static_cast<std::size_t>(n));
  for (int k = 0; k < (n + 1) / 2; ++k) {
    const double v = u(rng);
    h[static_cast<std::size_t>(k)] = v;
    h[static_cast<std::size_t>(n - 1 - k)] = anti ? -v : v;
  }
  if (anti && n % 2 == 1) h[static_cast<std::size_t>(n / 2)] = 0.0;
  return h;
}

// Every symmetry case (lengths odd and even, symmetric and antisymmetric), at frequencies near
// both ends where the plain recurrence loses digits, and at the ends: within `ulps` units of the
// arithmetic times the number of terms times sum |b_j|, the scale of the sum's rounding.
template <typename T>
void check_against_direct_sum(double ulps) {
  std::mt19937 rng(3);
  const std::vector<double> freqs{0.0, 1e-9, 1e-5, 0.01, 0.1, 0.2499999, 0.25, 0.3, 0.49, 0.5 - 1e-7, 0.5};
  for (int n : {1, 2, 3, 4, 17, 24, 127, 128, 1023, 1024}) {
    for (bool anti : {false, true}) {
      if (anti && n == 1) continue;
      const std::vector<double> h = random_filter(n, anti, rng);
      const fir::Amplitude<T> amp(h, anti);
      const long double scale = static_cast<long double>(amp.terms()) * static_cast<long double>(amp.magnitude_sum());
      const long double tol = ulps * static_cast<long double>(std::numeric_limits<T>::epsilon()) * scale;
      for (double f : freqs) {
        const long double direct = firtest::zero_phase_amplitude(h, anti, f);
        const long double got = static_cast<long double>(amp.at(f));
        EXPECT_LE(std::fabs(got - direct), tol + 1e-18L * std::fabs(direct))
            << "length " << n << (anti ? " antisymmetric" : " symmetric") << " f " << f << ": error "
            << static_cast<double>(got - direct) << ", tolerance " << static_cast<double>(tol);
      }
    }
  }
}

TEST(Amplitude, DoubleMatchesTheDirectSumInEveryCase) { check_against_direct_sum<double>(16.0); }
TEST(Amplitude, LongDoubleMatchesTheDirectSumInEveryCase) { check_against_direct_sum<long double>(64.0); }

// Where the symmetry holds A at zero the value is exactly 0: f = 0 in cases 3 and 4, f = 0.5 in
// cases 2 and 3.
TEST(Amplitude, ForcedZerosAreExactlyZero) {
  std::mt19937 rng(9);
  for (int n : {20, 21, 128, 129, 4095, 4096}) {
    for (bool anti : {false, true}) {
      const std::vector<double> h = random_filter(n, anti, rng);
      const bool even = n % 2 == 0;
      const fir::Amplitude<long double> al(h, anti);
      const fir::Amplitude<double> ad(h, anti);
      if (anti) {
        EXPECT_EQ(al.at(0.0), 0.0L) << "length " << n << " at 0";
        EXPECT_EQ(ad.at(0.0), 0.0) << "length " << n << " at 0";
      }
      if (anti != even) {
        EXPECT_EQ(al.at(0.5), 0.0L) << "length " << n << (anti ? " antisymmetric" : " symmetric") << " at 0.5";
        EXPECT_EQ(ad.at(0.5), 0.0) << "length " << n << (anti ? " antisymmetric" : " symmetric") << " at 0.5";
      }
    }
  }
}

// The slope at 0 of an antisymmetric filter against the difference quotient of the direct sum.
TEST(Amplitude, SlopeAtZeroIsTheDerivative) {
  std::mt19937 rng(13);
  for (int n : {3, 4, 31, 32}) {
    const std::vector<double> h = random_filter(n, true, rng);
    const long double step = 1e-9L;
    const long double quotient = firtest::zero_phase_amplitude(h, true, step) / step;
    const fir::Amplitude<long double> amp(h, true);
    EXPECT_NEAR(static_cast<double>(amp.slope_at_zero()), static_cast<double>(quotient),
                1e-6 * static_cast<double>(amp.slope_sum()))
        << "length " << n;
  }
}

// The values at many frequencies at once are at()'s, bit for bit: in every case, with forced
// zeros and both recurrences (cos 2 pi f of either sign) mixed within one group of frequencies.
template <typename T>
void check_batch_equals_single() {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> u(0.0, 0.5);
  for (int n : {3, 4, 23, 24, 255, 256}) {
    for (bool anti : {false, true}) {
      const std::vector<double> h = random_filter(n, anti, rng);
      const fir::Amplitude<T> amp(h, anti);
      std::vector<double> f{0.0, 0.5, 0.25, 0.2499, 0.2501, 0.1, 0.11, 0.12, 0.13, 0.4, 0.41, 0.42};
      for (int k = 0; k < 41; ++k) f.push_back(u(rng));
      for (std::size_t first = 0; first < 5; ++first) {  // every alignment of the groups
        std::vector<T> batch(f.size() - first);
        amp.at(f.data() + first, batch.data(), batch.size());
        for (std::size_t i = first; i < f.size(); ++i) {
          const T one = amp.at(f[i]);
          EXPECT_TRUE(batch[i - first] == one && std::signbit(batch[i - first]) == std::signbit(one))
              << "length " << n << (anti ? " antisymmetric" : " symmetric") << " f " << f[i];
        }
      }
    }
  }
}

TEST(Amplitude, ManyAtOnceAreTheSameValuesInDouble) { check_batch_equals_single<double>(); }
TEST(Amplitude, ManyAtOnceAreTheSameValuesInLongDouble) { check_batch_equals_single<long double>(); }

struct GoldenCase {
  const char* name;
  double (*g)(double);
  double a, b;
  double peak;  // where the maximum on [a, b] is
};

// A smooth maximum is found to about sqrt(eps) of its place (the values there differ by rounding
// only); a maximum at an end of the bracket is approached to within the bracket's final width.
TEST(Golden, FindsTheKnownMaximum) {
  const GoldenCase cases[] = {
      {"parabola", [](double x) { return -(x - 0.3) * (x - 0.3); }, 0.0, 1.0, 0.3},
      {"sine", [](double x) { return std::sin(3.141592653589793 * x); }, 0.0, 1.0, 0.5},
      {"abs_kink", [](double x) { return -std::fabs(x - 0.123456); }, -1.0, 2.0, 0.123456},
      {"rising", [](double x) { return x; }, 0.0, 1.0, 1.0},
      {"falling", [](double x) { return -x; }, 2.0, 5.0, 2.0},
  };
  const int steps = 48;
  for (const GoldenCase& c : cases) {
    int calls = 0;
    const auto g = [&](double x) {
      ++calls;
      return c.g(x);
    };
    const fir::GoldenPoints<double> p = fir::golden_max<double>(g, c.a, c.b, steps);
    EXPECT_EQ(calls, steps + 2) << c.name;
    EXPECT_EQ(p.g1, c.g(p.x1)) << c.name;
    EXPECT_EQ(p.g2, c.g(p.x2)) << c.name;
    const double tol = 1e-7 * (c.b - c.a);
    EXPECT_NEAR(p.x1, c.peak, tol) << c.name;
    EXPECT_NEAR(p.x2, c.peak, tol) << c.name;
  }
}

// Brackets searched together (in groups, as many as there are) end exactly where each one
// searched alone ends.
TEST(Golden, BracketsInStepEndAsEachAlone) {
  const auto g = [](double x) { return std::sin(7.0 * x) * std::exp(-x); };
  std::vector<double> a, b;
  for (int i = 0; i < 19; ++i) {  // more than two groups, the last one short
    a.push_back(0.1 * i);
    b.push_back(0.1 * i + 0.35 + 0.01 * i);
  }
  std::vector<fir::GoldenPoints<double>> together(a.size());
  std::size_t calls = 0;
  fir::golden_max_each<double>(
      [&](const double* x, double* v, std::size_t first, std::size_t m) {
        EXPECT_LE(first + m, a.size());
        calls += m;
        for (std::size_t j = 0; j < m; ++j) v[j] = g(x[j]);
      },
      a.data(), b.data(), a.size(), 30, together.data());
  EXPECT_EQ(calls, a.size() * 32);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const fir::GoldenPoints<double> alone = fir::golden_max<double>(g, a[i], b[i], 30);
    EXPECT_EQ(together[i].x1, alone.x1) << "bracket " << i;
    EXPECT_EQ(together[i].x2, alone.x2) << "bracket " << i;
    EXPECT_EQ(together[i].g1, alone.g1) << "bracket " << i;
    EXPECT_EQ(together[i].g2, alone.g2) << "bracket " << i;
  }
}

}  // namespace
