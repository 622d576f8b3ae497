// Bands whose desired amplitude and weight vary with frequency: the refined exchange designs
// them to the true optimum, proved by the independent dense check (which reads the same curves);
// the console's exchange and bad curves are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/design.h"
#include "tests/engine/long_designs.h"

namespace {

using enginetest::LongRow;
using enginetest::req;

constexpr double kPi = 3.14159265358979323846;

double sinc(double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

fir::Band shaped(double lo, double hi, fir::BandCurve desired, fir::BandCurve weight = nullptr) {
  fir::Band b(lo, hi, 0.0, 1.0);
  b.desired_curve = std::move(desired);
  b.weight_curve = std::move(weight);
  return b;
}

fir::Band weighted(double lo, double hi, double value, fir::BandCurve weight) {
  fir::Band b(lo, hi, value, 1.0);
  b.weight_curve = std::move(weight);
  return b;
}

// The compensator of a 4-stage CIC decimating by 8: its passband undoes the droop
// sinc(f)^4 / sinc(f/8)^4 (f per output sample).
fir::Band cic_passband(double upper) {
  return shaped(0.0, upper, [](double f) { return std::pow(sinc(f / 8.0) / sinc(f), 4.0); });
}

fir::Band rising_stopband(double lower) {
  return weighted(lower, 0.5, 0.0, [lower](double f) { return 10.0 * f / lower; });
}

const fir::FilterType kBandpass = fir::FilterType::kBandpass;

class ShapedDesign : public ::testing::TestWithParam<LongRow> {};

TEST_P(ShapedDesign, ConvergesToTheTrueOptimumOfItsCurves) { enginetest::expect_true_optimum(GetParam().req); }

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapedDesign,
    ::testing::Values(
        LongRow{"CicCompensator61", req(61, kBandpass, {cic_passband(0.18), {0.28, 0.5, 0.0, 10.0}})},
        LongRow{"RisingStopbandWeight101", req(101, kBandpass, {{0.0, 0.2, 1.0, 1.0}, rising_stopband(0.23)})},
        LongRow{"SlopedPassband80",
                req(80, kBandpass, {shaped(0.0, 0.2, [](double f) { return 1.0 - 2.0 * f; }), {0.25, 0.5, 0.0, 1.0}})},
        LongRow{"CosinePassbandEven64",
                req(64, kBandpass,
                    {shaped(0.0, 0.2, [](double f) { return std::cos(kPi * f / 0.5); }), {0.26, 0.5, 0.0, 1.0}})},
        LongRow{"HilbertWeighted63", req(63, fir::FilterType::kHilbert,
                                         {weighted(0.05, 0.45, 1.0, [](double f) { return 1.0 + 4.0 * f; })})},
        LongRow{"CicCompensator1023", req(1023, kBandpass, {cic_passband(0.2), rising_stopband(0.2063)})}),
    [](const ::testing::TestParamInfo<LongRow>& i) { return std::string(i.param.name); });

// Past the floor of double rounding a shaped design behaves as a flat one: the deviation
// reported is never below the filter's own error, and a longer filter is never worse.
TEST(ShapedDesign, AtTheFloorALongerFilterIsNeverWorse) {
  long double shorter = 1.0L;
  for (const int taps : {61, 99, 151}) {
    const fir::Requirements r = req(taps, kBandpass, {cic_passband(0.1), rising_stopband(0.3)});
    const enginetest::Designed d = enginetest::run(r, 2);
    ASSERT_TRUE(d.result.designed()) << taps;
    const long double own = firtest::true_max_error(r, d.taps);
    EXPECT_GE(d.result.dev, static_cast<double>(own) * (1.0 - 1e-3)) << taps << " taps";
    EXPECT_LE(own, shorter * (1.0L + 1e-3L) + 1e-15L) << taps << " taps against fewer";
    if (taps > 61) {
      EXPECT_EQ(d.result.stop, fir::Stop::kFloor) << taps << " taps";
    }
    shorter = own;
  }
}

// A flat band written as a curve is the same problem: the same filter, to rounding.
TEST(ShapedDesign, AConstantCurveDesignsTheFlatBandsFilter) {
  const fir::Requirements flat = req(61, kBandpass, {{0.0, 0.2, 1.0, 1.0}, {0.25, 0.5, 0.0, 10.0}});
  const fir::Requirements curved =
      req(61, kBandpass,
          {shaped(0.0, 0.2, [](double) { return 1.0; }), weighted(0.25, 0.5, 0.0, [](double) { return 10.0; })});
  const enginetest::Designed a = enginetest::run(flat, 1);
  const enginetest::Designed b = enginetest::run(curved, 1);
  ASSERT_TRUE(a.result.designed() && b.result.designed());
  EXPECT_NEAR(a.result.dev, b.result.dev, 1e-12);
  for (std::size_t i = 0; i < a.taps.size(); ++i) EXPECT_NEAR(a.taps[i], b.taps[i], 1e-12) << "tap " << i;
}

TEST(ShapedDesign, WhatCannotBeDesignedIsRefused) {
  fir::DesignWorkspace ws;
  const auto outcome = [&ws](const fir::Requirements& r, fir::Exchange exchange) {
    fir::DesignOptions options;
    options.exchange = exchange;
    return fir::design(r, ws, options).outcome;
  };
  const fir::Band stop(0.25, 0.5, 0.0, 1.0);
  const fir::Requirements cic = req(31, kBandpass, {cic_passband(0.18), stop});
  EXPECT_EQ(outcome(cic, fir::Exchange::kClassic), fir::Outcome::kInvalidRequirements) << "the console's exchange";
  EXPECT_EQ(outcome(cic, fir::Exchange::kRefined), fir::Outcome::kDesigned);
  const struct {
    const char* why;
    fir::Requirements r;
  } refused[] = {
      {"a differentiator's value is a slope",
       req(32, fir::FilterType::kDifferentiator, {shaped(0.0, 0.5, [](double f) { return f; })})},
      {"not finite on the grid", req(31, kBandpass, {shaped(0.0, 0.2, [](double f) { return 1.0 / f; }), stop})},
      {"a negative weight", req(31, kBandpass, {weighted(0.0, 0.2, 1.0, [](double f) { return f - 0.1; }), stop})},
  };
  for (const auto& row : refused) {
    EXPECT_EQ(outcome(row.r, fir::Exchange::kRefined), fir::Outcome::kInvalidRequirements) << row.why;
  }
}

}  // namespace
