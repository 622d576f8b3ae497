// Designs that are easy for their length: the optimum falls from ordinary levels to far below
// what double coefficients can carry. Along each chain of lengths the filter's own largest
// weighted error (the independent long-double check) never rises above a shorter one's by more
// than double rounding; a design said to converge shows its deviation in its own response; a
// design at the floor says so and reports its own error.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/design.h"
#include "engine/linear_phase.h"
#include "engine/refined.h"
#include "tests/engine/long_designs.h"
#include "tests/support/true_optimum.h"

namespace {

using enginetest::Designed;
using enginetest::req;
using enginetest::run;

// What rounding the taps to double can do to the weighted error, bounded from the taps alone:
// each tap moves by at most 2^-53 of itself, so A(f) by at most 2^-53 sum |h_n|; where the error
// is weighted by 1/f (a differentiator), |sin x| <= |x| bounds it by 2^-53 sum |h_n| 2 pi |n - c|.
// Twice that, times the largest weight.
double rounding(const fir::Requirements& s, const std::vector<double>& taps) {
  const double c = (static_cast<double>(taps.size()) - 1.0) / 2.0;
  double plain = 0.0, slope = 0.0;
  for (std::size_t n = 0; n < taps.size(); ++n) {
    plain += std::fabs(taps[n]);
    slope += std::fabs(taps[n]) * 2.0 * 3.141592653589793 * std::fabs(static_cast<double>(n) - c);
  }
  double worst = 0.0;
  for (const fir::Band& b : s.bands) {
    worst = std::max(worst, b.weight * (fir::weighted_by_inverse_f(s.type, b) ? slope : plain));
  }
  return 0x1p-52 * worst;
}

struct Chain {
  const char* name;
  fir::FilterType type;
  std::vector<fir::Band> bands;
  std::vector<int> lengths;  // ascending, one parity
};

void PrintTo(const Chain& c, std::ostream* os) { *os << c.name; }

class DeepChain : public ::testing::TestWithParam<Chain> {};

TEST_P(DeepChain, NeverWorseThanShorterAndHonest) {
  const Chain& chain = GetParam();
  long double previous = -1.0L;
  double previous_rounding = 0.0;
  int previous_taps = 0;
  bool floor_seen = false;
  for (const int taps : chain.lengths) {
    const fir::Requirements s = req(taps, chain.type, chain.bands);
    const Designed d = run(s, 2);
    ASSERT_TRUE(d.result.designed()) << taps << " taps: " << fir::refusal_text(d.result.outcome);
    const long double error = firtest::true_max_error(s, d.taps);
    const double r = rounding(s, d.taps);
    ASSERT_TRUE(std::isfinite(static_cast<double>(error))) << taps << " taps";
    if (previous >= 0.0L) {
      EXPECT_LE(error, previous + std::max(r, previous_rounding))
          << taps << " taps err by " << static_cast<double>(error) << ", " << previous_taps << " taps by "
          << static_cast<double>(previous);
    }
    // Never an understatement; and where it says it converged, its own response shows it.
    EXPECT_GE(d.result.dev, static_cast<double>(error) * (1.0 - 1e-3) - r) << taps << " taps";
    if (d.result.stop == fir::Stop::kConverged) {
      EXPECT_LE(std::fabs(static_cast<double>(error) - d.result.dev), 1e-3 * d.result.dev + r)
          << taps << " taps: deviation " << d.result.dev << ", the filter's own error " << static_cast<double>(error);
    } else {
      EXPECT_EQ(d.result.stop, fir::Stop::kFloor) << taps << " taps, after " << d.result.passes << " passes";
      EXPECT_NEAR(d.result.dev, static_cast<double>(error), 1e-3 * d.result.dev + r) << taps << " taps";
      floor_seen = true;
    }
    previous = error;
    previous_rounding = r;
    previous_taps = taps;
  }
  EXPECT_TRUE(floor_seen) << "the chain never reached the floor of double rounding";
}

const fir::FilterType kBandpass = fir::FilterType::kBandpass;

INSTANTIATE_TEST_SUITE_P(
    Lengths, DeepChain,
    ::testing::Values(Chain{"Lowpass",
                            kBandpass,
                            {{0.0, 0.1, 1.0, 1.0}, {0.3, 0.5, 0.0, 1.0}},
                            {41, 61, 81, 85, 91, 97, 101, 127, 201, 1001}},
                      Chain{"LowpassEven",
                            kBandpass,
                            {{0.0, 0.1, 1.0, 1.0}, {0.3, 0.5, 0.0, 1.0}},
                            {40, 60, 80, 90, 100, 128, 256, 1000}},
                      Chain{"ThreeBandBandpass",
                            kBandpass,
                            {{0.0, 0.1, 0.0, 1.0}, {0.2, 0.3, 1.0, 1.0}, {0.4, 0.5, 0.0, 1.0}},
                            {31, 61, 91, 121, 151, 201, 301, 1001}},
                      Chain{"HeavilyWeightedPassband",
                            kBandpass,
                            {{0.1, 0.2, 1.0, 1e3}, {0.3, 0.5, 0.0, 1.0}},
                            {65, 81, 95, 111, 127, 255}},
                      Chain{"Hilbert", fir::FilterType::kHilbert, {{0.02, 0.48, 1.0, 1.0}}, {63, 127, 255, 511, 1023}},
                      Chain{"Differentiator",
                            fir::FilterType::kDifferentiator,
                            {{0.0, 0.45, 1.0, 1.0}},
                            {32, 64, 100, 128, 200, 256, 1024}}),
    [](const ::testing::TestParamInfo<Chain>& i) { return std::string(i.param.name); });

// Every other tap of an odd Hilbert transformer whose band is symmetric about 0.25 is zero by
// symmetry: written as exact zeros, not as rounding noise.
TEST(DeepHilbert, ZeroTapsExactlyZero) {
  for (const int taps : {31, 127, 511}) {
    const fir::Requirements s = req(taps, fir::FilterType::kHilbert, {{0.02, 0.48, 1.0, 1.0}});
    const Designed d = run(s, 1);
    ASSERT_TRUE(d.result.designed());
    const int c = taps / 2;
    for (int i = 0; i < taps; ++i) {
      if ((i - c) % 2 == 0) {
        EXPECT_EQ(d.taps[static_cast<std::size_t>(i)], 0.0) << taps << " taps, tap " << i;
      } else {
        EXPECT_NE(d.taps[static_cast<std::size_t>(i)], 0.0) << taps << " taps, tap " << i;
      }
    }
  }
}

// A band that ends within a grid step of a frequency where the symmetry forces zero is held to in
// full: the deviation covers its whole width (once it stopped a step short and the filter erred
// there by a quarter more than it claimed).
TEST(DeepBands, EndingNextToAForcedZeroHeldInFull) {
  const std::vector<fir::Requirements> cases = {
      req(24, kBandpass, {{0.0, 0.2, 1.0, 1.0}, {0.3, 0.499, 1.0, 1.0}}),
      req(20, fir::FilterType::kHilbert, {{0.001, 0.45, 1.0, 1.0}}),
  };
  for (const fir::Requirements& s : cases) {
    const Designed d = run(s, 1);
    ASSERT_TRUE(d.result.designed());
    const long double error = firtest::true_max_error(s, d.taps);
    EXPECT_GE(d.result.dev, static_cast<double>(error) * (1.0 - 1e-3)) << s.taps << " taps";
  }
}

}  // namespace
