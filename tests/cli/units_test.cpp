// The engineer's terms firopt and firresp share (cli/units.h): ripple and attenuation in dB
// against values worked by hand, and the seven kinds of filter named from their bands.
#include "cli/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using fir::Band;
using fir::FilterType;

TEST(Units, RippleAndAttenuationInDecibels) {
  // 10^(0.1/20) = 1.0115794542598986 = (1 + e) / (1 - e) for e = 0.0057563991496219.
  EXPECT_NEAR(*cli::ripple_db(1.0, 0.0057563991496219), 0.1, 1e-12);
  // About a value of 2 the error counts relative to it: 20 log10(2.2 / 1.8) = 1.7430035...
  EXPECT_NEAR(*cli::ripple_db(-2.0, 0.2), 1.7430035, 1e-6);
  EXPECT_FALSE(cli::ripple_db(1.0, 1.0).has_value());  // the gain may reach 0: no ripple in dB
  EXPECT_NEAR(*cli::attenuation_db(1.0, 1e-4), 80.0, 1e-12);
  EXPECT_NEAR(*cli::attenuation_db(0.2, 2e-4), 60.0, 1e-12);
  EXPECT_FALSE(cli::attenuation_db(1.0, 0.0).has_value());  // no error at all: unbounded
}

// A differentiator's stopband counts from its largest desired amplitude, slope x upper edge.
TEST(Units, ReferenceGainOfEachType) {
  EXPECT_EQ(cli::reference_gain(FilterType::kDifferentiator, {{0.0, 0.2, 1.0, 1.0}, {0.3, 0.5, 0.0, 1.0}}), 0.2);
  EXPECT_EQ(cli::reference_gain(FilterType::kDifferentiator, {{0.0, 0.1, -3.0, 1.0}, {0.2, 0.5, 0.0, 1.0}}), 3.0 * 0.1);
  EXPECT_EQ(cli::reference_gain(FilterType::kBandpass, {{0.0, 0.2, 2.0, 1.0}, {0.3, 0.5, 0.0, 1.0}}), 2.0);
  EXPECT_EQ(cli::reference_gain(FilterType::kBandpass, {{0.0, 0.5, 0.0, 1.0}}), 1.0);
}

TEST(Units, SevenKindsNamedFromTheBands) {
  struct Case {
    FilterType type;
    std::vector<Band> bands;
    const char* kind;
    const char* title;
  };
  const std::vector<Case> cases = {
      {FilterType::kBandpass, {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.5, 0.0, 1.0}}, "lowpass", "Lowpass filter"},
      {FilterType::kBandpass, {{0.0, 0.1, 0.0, 1.0}, {0.2, 0.5, 1.0, 1.0}}, "highpass", "Highpass filter"},
      {FilterType::kBandpass,
       {{0.0, 0.1, 0.0, 1.0}, {0.2, 0.3, 1.0, 1.0}, {0.4, 0.5, 0.0, 1.0}},
       "bandpass",
       "Bandpass filter"},
      {FilterType::kBandpass,
       {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.3, 0.0, 1.0}, {0.4, 0.5, 1.0, 1.0}},
       "bandstop",
       "Bandstop filter"},
      // Passbands of two gains around a stopband, and two passbands without one between them.
      {FilterType::kBandpass,
       {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.3, 0.0, 1.0}, {0.4, 0.5, 0.5, 1.0}},
       "multiband",
       "Multiband filter"},
      {FilterType::kBandpass, {{0.0, 0.2, 1.0, 1.0}, {0.2, 0.5, 0.5, 1.0}}, "multiband", "Multiband filter"},
      // A band of weight 0 asks for nothing and does not change the kind.
      {FilterType::kBandpass,
       {{0.0, 0.1, 1.0, 1.0}, {0.1, 0.2, 0.5, 0.0}, {0.2, 0.5, 0.0, 1.0}},
       "lowpass",
       "Lowpass filter"},
      {FilterType::kHilbert, {{0.05, 0.45, 1.0, 1.0}}, "Hilbert transformer", "Hilbert transformer"},
      {FilterType::kDifferentiator, {{0.0, 0.5, 1.0, 1.0}}, "differentiator", "Differentiator"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cli::filter_kind(c.type, c.bands), c.kind) << c.title;
    EXPECT_EQ(cli::filter_title(c.type, c.bands), c.title);
  }
}

}  // namespace
