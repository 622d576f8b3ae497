// Designs the grid construction refuses: grid over capacity, a differentiator weight at
// f = 0, too few grid points; checked in that order, before any exchange pass.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/grid.h"
#include "engine/workspace.h"
#include "tests/support/optimality.h"
#include "tests/support/run_program.h"

namespace {

using firtest::make_params;

fir::Workspace& ws = firtest::workspace();

// What the grid construction says of the design: kDesigned when it lays the grid.
fir::Outcome refusal_of(const fir::DesignParams& p) {
  ws.clear();
  return fir::build_grid(fir::to_requirements(p), ws);
}

constexpr fir::Outcome kAccepted = fir::Outcome::kDesigned;

struct Refused {
  const char* name;
  const char* keyboard;   // typed after menu choice 5
  const char* last_echo;  // last line of the parameter echo
  const char* message;
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

class RefusedDesign : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedDesign, StopsAfterTheEchoWithStatusOneAndNoFile) {
  const Refused& r = GetParam();
  const firtest::RunResult run = firtest::run_program(std::string("5\n") + r.keyboard, {}, 20.0);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 1);
  const std::string tail = std::string(r.last_echo) + "\n\n" + r.message + "\n...now exiting to system...\n";
  ASSERT_GE(run.out.size(), tail.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
  EXPECT_EQ(run.out.find("Iteration"), std::string::npos);
  EXPECT_FALSE(run.has_file("impulse.rmz"));
}

INSTANTIATE_TEST_SUITE_P(Keyboard, RefusedDesign,
                         ::testing::Values(
                             // 64 terms at density 17: 1089 points.
                             Refused{"DensityTooHigh", "127 1 1 17\n0 0.5\n1 1\n", "Gain, wt[1] = 1.00  1.00",
                                     "Error: # grid points > 1056"},
                             // Edges far beyond 0.5 (whose grid would pass capacity at once): the console
                             // refuses them after the echo, before the grid.
                             Refused{"EdgeFarBeyondHalf", "16 1 1 16\n0 1e300\n1 1\n", "Gain, wt[1] = 1.00  1.00",
                                     "Error: band edge outside 0 to 0.5"},
                             // Differentiator whose first band ends at 0 (its point is closed onto 0).
                             Refused{"DifferentiatorBandEndsAtZero", "32 2 1 16\n0 0\n1 1\n",
                                     "Gain, wt[1] = 1.00  1.00", "Error: differentiator band at zero frequency"},
                             // Differentiator whose later band starts at 0 (the first, of slope 0, needs no
                             // 1 / f weight there).
                             Refused{"DifferentiatorLaterBandAtZero", "32 2 2 16\n0 0 0 0.5\n0 1\n1 1\n",
                                     "Gain, wt[2] = 1.00  1.00", "Error: differentiator band at zero frequency"},
                             // Density 1 with two narrow bands: 2 points, one dropped at 0.5, for 12 terms.
                             Refused{"TooFewPoints", "24 1 2 1\n0 0.01 0.49 0.5\n1 1\n0 1\n",
                                     "Gain, wt[2] = 0.00  1.00", "Error: too few grid points"},
                             // Order: capacity is checked before the zero frequency ...
                             Refused{"CapacityBeforeZeroFrequency", "32 2 2 500\n0 0 0 0.5\n0 1\n1 1\n",
                                     "Gain, wt[2] = 1.00  1.00", "Error: # grid points > 1056"},
                             // ... and the zero frequency before too few points (1 point for 16 terms).
                             Refused{"ZeroFrequencyBeforeTooFew", "32 2 1 1\n0 0\n1 1\n", "Gain, wt[1] = 1.00  1.00",
                                     "Error: differentiator band at zero frequency"}),
                         [](const ::testing::TestParamInfo<Refused>& i) { return std::string(i.param.name); });

TEST(GridCapacity, FillOf1055AcceptedAnd1056Refused) {
  // 5 terms at density 211: 1055 steps from 0 to 0.5; the accumulated steps end just past 0.5,
  // so the fill has 1055 points and needs slots up to 1056.
  const fir::DesignParams full = make_params(9, 1, {{0.0, 0.5, 1.0, 1.0}}, 211);
  EXPECT_EQ(refusal_of(full), kAccepted);
  EXPECT_EQ(ws.ngrid, 1055);
  EXPECT_EQ(ws.grid[1055], 0.5);
  // One more band of zero width adds exactly one point.
  const fir::DesignParams over = make_params(9, 1, {{0.0, 0.5, 1.0, 1.0}, {0.5, 0.5, 1.0, 1.0}}, 211);
  EXPECT_EQ(refusal_of(over), fir::Outcome::kGridOverCapacity);
}

TEST(DifferentiatorAtZero, OnlyBandsWithARealSlopeAreRefused) {
  struct Row {
    double slope;
    bool refused;
  };
  // A later band from 0: the point at f = 0 needs the weight 1 / f only for slopes >= 0.0001.
  for (const Row& r : {Row{1.0, true}, Row{0.0001, true}, Row{0.0, false}, Row{0.00009, false}, Row{-1.0, false}}) {
    const fir::Outcome got = refusal_of(make_params(32, 2, {{0.1, 0.2, 1.0, 1.0}, {0.0, 0.05, r.slope, 1.0}}));
    EXPECT_EQ(got, r.refused ? fir::Outcome::kDifferentiatorAtZero : kAccepted) << "slope " << r.slope;
  }
  // The first band of an antisymmetric design is raised to delf: 0 itself is never reached.
  EXPECT_EQ(refusal_of(make_params(32, 2, {{0.0, 0.5, 1.0, 1.0}})), kAccepted);
  // A bandpass or Hilbert band at 0 has no 1 / f weight.
  EXPECT_EQ(refusal_of(make_params(32, 3, {{0.1, 0.2, 1.0, 1.0}, {0.0, 0.05, 1.0, 1.0}})), kAccepted);
}

TEST(TooFewPoints, BoundaryIsOnePointMoreThanNfcns) {
  // Case 1, 3 taps (2 terms), density 1: delf 0.25. Band 0..0.25 gives 2 points, refused;
  // 0..0.5 gives 3, accepted.
  EXPECT_EQ(refusal_of(make_params(3, 1, {{0.0, 0.25, 1.0, 1.0}}, 1)), fir::Outcome::kTooFewGridPoints);
  EXPECT_EQ(ws.ngrid, 2);
  EXPECT_EQ(refusal_of(make_params(3, 1, {{0.0, 0.5, 1.0, 1.0}}, 1)), kAccepted);
  EXPECT_EQ(ws.ngrid, 3);
}

}  // namespace
