// d and gee against direct Lagrange interpolation in long double.
#include "engine/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/constants.h"
#include "engine/workspace.h"
#include "tests/support/optimality.h"

namespace {

fir::Workspace& ws = firtest::workspace();

// Abscissae like an extremal set: cosines of frequencies spread over [0, 0.5], decreasing,
// slightly irregular so no symmetry hides an error.
void set_abscissae(int n) {
  for (int j = 1; j <= n; ++j) {
    const double f = 0.5 * (j - 1 + 0.3 * std::sin(1.7 * j)) / n;
    ws.x[j] = std::cos(f * fir::kTwoPi);
    ws.y[j] = std::sin(3.1 * j) + 0.5;
  }
}

// 1 / prod_{j != k} 2 (x_k - x_j).
long double weight_oracle(int k, int n) {
  long double p = 1.0L;
  for (int j = 1; j <= n; ++j) {
    if (j != k) p *= 2.0L * (static_cast<long double>(ws.x[k]) - ws.x[j]);
  }
  return 1.0L / p;
}

// Lagrange form: sum_j y_j prod_{i != j} (xf - x_i) / (x_j - x_i).
long double lagrange_oracle(long double xf, int n) {
  long double s = 0.0L;
  for (int j = 1; j <= n; ++j) {
    long double l = 1.0L;
    for (int i = 1; i <= n; ++i) {
      if (i != j) l *= (xf - ws.x[i]) / (static_cast<long double>(ws.x[j]) - ws.x[i]);
    }
    s += ws.y[j] * l;
  }
  return s;
}

TEST(BarycentricWeight, MatchesOracleForEveryStrideAndSize) {
  for (int n = 2; n <= fir::kCoefSlots - 2; ++n) {
    ws.clear();
    set_abscissae(n);
    for (int m = 1; m <= 6; ++m) {
      for (int k = 1; k <= n; ++k) {
        const long double want = weight_oracle(k, n);
        const long double rel = std::fabs((fir::d(ws, k, n, m) - want) / want);
        // n - 1 rounded factors, each within half an ulp.
        ASSERT_LE(rel, 4e-16L * n) << "n " << n << " m " << m << " k " << k;
      }
    }
  }
}

TEST(BarycentricWeight, StridesBeyondTheSizeAndNonDivisorsVisitEveryFactor) {
  ws.clear();
  set_abscissae(7);
  for (int k = 1; k <= 7; ++k) {
    const double base = fir::d(ws, k, 7, 1);
    for (const int m : {2, 3, 4, 6, 7, 8, 20}) {
      EXPECT_NEAR(fir::d(ws, k, 7, m), base, 1e-14 * std::fabs(base)) << "k " << k << " m " << m;
    }
  }
}

TEST(BarycentricWeight, SinglePointIsOne) {
  ws.clear();
  ws.x[1] = 0.25;
  for (const int m : {1, 2, 5}) EXPECT_EQ(fir::d(ws, 1, 1, m), 1.0);
}

TEST(BarycentricWeight, ZeroProductBecomesGuard) {
  ws.clear();
  set_abscissae(9);
  ws.x[6] = ws.x[3];  // two coinciding abscissae
  EXPECT_EQ(fir::d(ws, 3, 9, 1), 1.0 / 1.0e-24);
  EXPECT_EQ(fir::d(ws, 6, 9, 2), 1.0 / 1.0e-24);
  EXPECT_NE(fir::d(ws, 4, 9, 1), 1.0 / 1.0e-24);
  // A product that underflows to zero is guarded the same way.
  for (int j = 1; j <= 60; ++j) ws.x[j] = 1e-10 * j;
  EXPECT_EQ(fir::d(ws, 1, 60, 4), 1.0 / 1.0e-24);
}

// Fills ad from d the way the exchange does and evaluates at the frequency f through slot k.
double gee_at(double f, int k, int n) {
  ws.grid[k] = f;
  return fir::gee(ws, k, n);
}

TEST(Interpolant, MatchesLagrangeOracle) {
  for (const int n : {2, 3, 5, 13, 17, 33, 65}) {
    ws.clear();
    set_abscissae(n);
    const int jet = (n - 2) / 15 + 1;
    for (int j = 1; j <= n; ++j) ws.ad[j] = fir::d(ws, j, n, jet);
    long double scale = 0.0L;
    for (int j = 1; j <= n; ++j) scale = std::fmax(scale, std::fabs(static_cast<long double>(ws.y[j])));
    for (int i = 0; i <= 200; ++i) {
      const double f = 0.5 * i / 200.0 + 1e-4;  // between abscissae, not on them
      const double g = gee_at(f, 1 + i % 7, n);
      const long double want = lagrange_oracle(std::cos(f * fir::kTwoPi), n);
      // The interpolant can exceed the data between far-apart points; compare relative to both.
      const long double tol = 1e-11L * std::fmax(scale, std::fabs(want));
      ASSERT_LE(std::fabs(g - want), tol) << "n " << n << " f " << f;
    }
  }
}

TEST(Interpolant, AtAnAbscissaGivesItsValue) {
  ws.clear();
  const int n = 17;
  std::vector<double> f(n + 1);
  for (int j = 1; j <= n; ++j) {
    f[j] = 0.5 * (j - 1) / (n - 1) + 0.001 * std::sin(1.0 * j);
    ws.x[j] = std::cos(f[j] * fir::kTwoPi);  // the exchange's own two steps
    ws.y[j] = 1.0 + 0.1 * j;
  }
  for (int j = 1; j <= n; ++j) ws.ad[j] = fir::d(ws, j, n, 2);
  for (int j = 1; j <= n; ++j) {
    const double g = gee_at(f[j], 5, n);
    EXPECT_NEAR(g, ws.y[j], 4e-16 * ws.y[j]) << "j " << j;
  }
}

// gee reads the grid point's frequency when called; gee_at_frequency takes any frequency, gives
// the same double as gee at a grid point holding it, and leaves the grid as it is.
TEST(Interpolant, AtAFrequencyAsAtTheGridPointHoldingIt) {
  ws.clear();
  const int n = 9;
  set_abscissae(n);
  for (int j = 1; j <= n; ++j) ws.ad[j] = fir::d(ws, j, n, 1);
  for (const double f : {0.123, 0.377, 0.0071}) {
    ws.grid[1] = f;
    const long double want = lagrange_oracle(std::cos(f * fir::kTwoPi), n);
    const double at_grid = fir::gee(ws, 1, n);
    EXPECT_NEAR(at_grid, static_cast<double>(want), 1e-12) << "f " << f;
    ws.grid[1] = 0.25;
    EXPECT_EQ(fir::gee_at_frequency(ws, f, n), at_grid) << "f " << f;
    EXPECT_EQ(ws.grid[1], 0.25) << "f " << f;
  }
}

TEST(Interpolant, ZeroDenominatorSumBecomesGuard) {
  ws.clear();
  ws.grid[1] = 0.1;
  const double xf = std::cos(0.1 * fir::kTwoPi);
  ws.x[1] = 0.5;
  ws.x[2] = -0.5;
  // Weights chosen so that the two terms are exactly +1 and -1.
  ws.ad[1] = xf - 0.5;
  ws.ad[2] = -(xf + 0.5);
  ws.y[1] = 3.0;
  ws.y[2] = 1.0;
  EXPECT_EQ(fir::gee(ws, 1, 2), 2.0 / 1.0e-24);
}

}  // namespace
