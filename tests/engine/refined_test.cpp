// The refined exchange: designs of any length whose reported deviation is the largest weighted
// error over the bands themselves, proved by the independent dense check; the same doubles on
// one thread or two; at least as accurate as the console's exchange on every design it proves.
#include "engine/refined.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/design.h"
#include "tests/engine/design_table.h"
#include "tests/engine/long_designs.h"
#include "tests/support/true_optimum.h"

namespace {

using enginetest::Designed;
using enginetest::LongRow;
using enginetest::lowpass;
using enginetest::req;
using enginetest::run;

class LongDesign : public ::testing::TestWithParam<LongRow> {};

TEST_P(LongDesign, ConvergesQuietlyToTheTrueOptimum) { enginetest::expect_true_optimum(GetParam().req); }

const fir::FilterType kBandpass = fir::FilterType::kBandpass;

INSTANTIATE_TEST_SUITE_P(
    Lengths, LongDesign,
    ::testing::Values(
        LongRow{"Lowpass255", lowpass(255, 0.02)}, LongRow{"Lowpass511", lowpass(511, 0.011)},
        LongRow{"Lowpass1023", lowpass(1023, 0.0063)},
        LongRow{"Bandpass1023",
                req(1023, kBandpass, {{0.0, 0.2, 0.0, 10.0}, {0.205, 0.3, 1.0, 1.0}, {0.305, 0.5, 0.0, 10.0}})},
        LongRow{"Hilbert1023", req(1023, fir::FilterType::kHilbert, {{0.004, 0.496, 1.0, 1.0}})},
        LongRow{"Differentiator1024", req(1024, fir::FilterType::kDifferentiator, {{0.0, 0.5, 1.0, 1.0}})},
        // -170 dB: the series must hold the interpolant to the last digits, although
        // its samples in the transition band are ill-conditioned.
        LongRow{"DeepStopband1023", req(1023, kBandpass, {{0.0, 0.1, 1.0, 1.0}, {0.11, 0.5, 0.0, 10.0}})}),
    [](const ::testing::TestParamInfo<LongRow>& i) { return std::string(i.param.name); });

// Each evaluation is computed by the same code on whichever thread: bit for bit the same design.
TEST(RefinedThreads, TwoThreadsGiveTheSequentialDoubles) {
  for (const fir::Requirements& s :
       {lowpass(511, 0.011), req(1024, fir::FilterType::kDifferentiator, {{0.0, 0.5, 1.0, 1.0}})}) {
    const Designed one = run(s, 1);
    const Designed two = run(s, 2);
    ASSERT_TRUE(one.result.designed());
    EXPECT_EQ(one.result.passes, two.result.passes);
    EXPECT_EQ(std::memcmp(&one.result.dev, &two.result.dev, sizeof(double)), 0);
    ASSERT_EQ(one.taps.size(), two.taps.size());
    EXPECT_EQ(std::memcmp(one.taps.data(), two.taps.data(), one.taps.size() * sizeof(double)), 0) << s.taps << " taps";
  }
}

// On every design the console's exchange is proved optimal for (on its grid), the refined one
// is the true optimum and no worse than the console's filter over the bands themselves.
class RefinedAgainstClassic : public ::testing::TestWithParam<enginetest::DesignRow> {};

TEST_P(RefinedAgainstClassic, TrueOptimumAndAtLeastAsAccurate) {
  const fir::Requirements s = fir::to_requirements(GetParam().params);
  const Designed refined = run(s, 1);
  ASSERT_TRUE(refined.result.designed());
  EXPECT_EQ(refined.result.stop, fir::Stop::kConverged);
  EXPECT_FALSE(refined.result.inaccurate);
  EXPECT_TRUE(firtest::IsTrueOptimum(s, refined.taps, refined.result.dev));

  fir::DesignWorkspace ws(s);
  const fir::Result classic = fir::design(s, ws);
  ASSERT_TRUE(classic.designed());
  const std::vector<double> classic_taps(classic.taps.begin(), classic.taps.end());
  const long double mine = firtest::true_max_error(s, refined.taps);
  const long double theirs = firtest::true_max_error(s, classic_taps);
  EXPECT_LE(mine, theirs * (1.0L + 1e-6L))
      << "refined " << static_cast<double>(mine) << ", console's " << static_cast<double>(theirs);
}

// The check tells the two apart: the console's filter, optimal on its grid only, exceeds its
// printed deviation between grid points by more than the check allows.
TEST(TrueOptimumCheck, RefusesTheGridOptimum) {
  for (const int choice : {1, 2}) {
    const fir::Requirements s = fir::to_requirements(enginetest::example(choice));
    fir::DesignWorkspace ws(s);
    const fir::Result classic = fir::design(s, ws);
    const std::vector<double> taps(classic.taps.begin(), classic.taps.end());
    EXPECT_FALSE(firtest::IsTrueOptimum(s, taps, classic.dev)) << "example " << choice;
  }
}

INSTANTIATE_TEST_SUITE_P(EarlierDesigns, RefinedAgainstClassic, ::testing::ValuesIn(enginetest::design_table()),
                         [](const ::testing::TestParamInfo<enginetest::DesignRow>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
