// The recovered coefficients against the deviation: equal on sound designs, and a warning in
// the program's output where the filter misses the deviation by far.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "tests/engine/example_params.h"
#include "tests/support/optimality.h"
#include "tests/support/run_program.h"

namespace {

using firtest::Design;
using firtest::design_in_process;
using firtest::make_params;

TEST(RecoveredAccuracy, EqualsTheDeviationOnConvergedDesigns) {
  for (int choice = 1; choice <= 4; ++choice) {
    const Design d = design_in_process(enginetest::example(choice));
    const fir::Result& a = d.result;
    EXPECT_NEAR(a.accuracy_error / d.dev, 1.0, 1e-8)
        << "example " << choice << ": error " << a.accuracy_error << ", dev " << d.dev;
    EXPECT_FALSE(a.inaccurate) << "example " << choice;
  }
  // An exact design (all gains 0): deviation and error both zero, no warning.
  const Design zero = design_in_process(make_params(11, 1, {{0.0, 0.2, 0.0, 1.0}, {0.3, 0.5, 0.0, 1.0}}));
  EXPECT_FALSE(zero.result.inaccurate);
  EXPECT_EQ(zero.dev, 0.0);
}

// Rounding in the recovery leaves weighted errors several times the deviation of designs that
// are sound to -120 dB (up to 1e-9 unweighted, times the stopband weight); that is no warning.
TEST(RecoveredAccuracy, RoundingNoiseBelowTheFloorIsQuiet) {
  struct Quiet {
    fir::DesignParams params;
    const char* keyboard;
  };
  const Quiet cases[] = {
      {make_params(128, 1, {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.5, 0.0, 1.0}}), "128 1 2 16\n0 0.1 0.2 0.5\n1 1\n0 1\n"},
      {make_params(65, 1, {{0.0, 0.1, 1.0, 1.0}, {0.3, 0.5, 0.0, 100.0}}), "65 1 2 16\n0 0.1 0.3 0.5\n1 1\n0 100\n"},
  };
  for (const Quiet& q : cases) {
    const Design d = design_in_process(q.params);
    ASSERT_EQ(d.refusal, "") << q.keyboard;
    const fir::Result& a = d.result;
    EXPECT_GT(a.accuracy_error, 2.0 * d.dev) << q.keyboard << "(the noise this floor is for)";
    EXPECT_FALSE(a.inaccurate) << q.keyboard << "error " << a.accuracy_error << ", dev " << d.dev;
    const firtest::RunResult r = firtest::run_program(std::string("5\n") + q.keyboard);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("INACCURATE"), std::string::npos) << r.out;
  }
}

struct Missed {
  const char* name;
  fir::DesignParams params;
  const char* keyboard;  // the same design typed after menu choice 5
  const char* figure;    // the error the warning prints, where pinned to the digit
};

void PrintTo(const Missed& m, std::ostream* os) { *os << m.name; }

class MissedDeviation : public ::testing::TestWithParam<Missed> {};

// The exchange converges (or stops at 25 passes), yet the filter's true weighted error,
// measured independently from its taps, is far above the deviation; the program warns with
// the error of the coefficients right after the pass numbers and still reports the design.
TEST_P(MissedDeviation, ProgramWarnsWithTheErrorOfTheCoefficients) {
  const Missed& m = GetParam();
  const Design d = design_in_process(m.params);
  ASSERT_EQ(d.refusal, "");
  const double err = d.result.accuracy_error;
  const double independent = firtest::max_weighted_error(m.params, d.taps);
  EXPECT_GT(independent, 2.0 * d.dev) << "true error " << independent << ", dev " << d.dev;
  EXPECT_GT(err, 2.0 * d.dev) << "recovered error " << err << ", dev " << d.dev;
  EXPECT_TRUE(d.result.inaccurate);

  char figure[64];
  std::snprintf(figure, sizeof figure, "%.6e", err);
  if (m.figure != nullptr) {
    EXPECT_STREQ(figure, m.figure);
  }
  const std::string warning = d.progress +
                              "   ********* INACCURATE COEFFICIENTS **********\n"
                              "The weighted error of the coefficients reaches " +
                              figure +
                              "\n"
                              "The deviation understates the error of this filter\n"
                              "Check with frequency response\n"
                              "\n*****";
  const firtest::RunResult r = firtest::run_program(std::string("5\n") + m.keyboard);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(warning), std::string::npos) << "expected\n" << warning << "\nin\n" << r.out;
  EXPECT_TRUE(r.has_file("impulse.rmz"));
}

INSTANTIATE_TEST_SUITE_P(
    Designs, MissedDeviation,
    ::testing::Values(
        // Converged; a wide transition inside the band range makes the interpolant huge there
        // and the recovery loses every digit.
        Missed{"WideGap107", make_params(107, 1, {{0.0, 0.1, 0.0, 1.0}, {0.39, 0.41, 1.0, 1.0}, {0.43, 0.5, 0.0, 1.0}}),
               "107 1 3 16\n0 0.1 0.39 0.41 0.43 0.5\n0 1\n1 1\n0 1\n", nullptr},
        Missed{"FourBands103",
               make_params(
                   103, 1,
                   {{0.0, 0.12, 0.0, 40.0}, {0.19, 0.2, 0.0, 1.0}, {0.21, 0.32, 1.0, 10.0}, {0.45, 0.5, 0.0, 1.0}}),
               "103 1 4 16\n0 0.12 0.19 0.2 0.21 0.32 0.45 0.5\n0 40\n0 1\n1 10\n0 1\n", nullptr},
        // Stopped at 25 passes.
        Missed{"PassLimit95", make_params(95, 1, {{0.0, 0.2, 1.0, 1.0}, {0.205, 0.4, 0.0, 1.0}}),
               "95 1 2 16\n0 0.2 0.205 0.4\n1 1\n0 1\n", nullptr},
        // The same gap with the gains of a bandstop: the deviation falls in pass 3.
        Missed{"WideGapBandstop107",
               make_params(107, 1, {{0.0, 0.1, 1.0, 1.0}, {0.39, 0.41, 0.0, 1.0}, {0.43, 0.5, 1.0, 1.0}}),
               "107 1 3 16\n0 0.1 0.39 0.41 0.43 0.5\n1 1\n0 1\n1 1\n", "1.407705e+01"}),
    [](const ::testing::TestParamInfo<Missed>& i) { return std::string(i.param.name); });

}  // namespace
