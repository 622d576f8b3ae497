// The exchange iteration: pass counts and deviations of the menu examples, its progress text,
// the two ways it stops without converging, and what it leaves in the Design state.
#include "engine/exchange.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "driver/design_params.h"
#include "engine/grid.h"
#include "engine/workspace.h"
#include "tests/engine/example_params.h"
#include "tests/support/optimality.h"
#include "tests/support/run_program.h"

namespace {

fir::Workspace& ws = firtest::workspace();
using firtest::Design;
using firtest::design_in_process;
using firtest::make_params;

using enginetest::example;

std::string ten_digits(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.10g", v);
  return s;
}

struct ExampleRun {
  int choice;
  const char* progress;
  const char* dev;
};

void PrintTo(const ExampleRun& e, std::ostream* os) { *os << "example " << e.choice; }

class ExampleExchange : public ::testing::TestWithParam<ExampleRun> {};

TEST_P(ExampleExchange, PassesAndDeviation) {
  const ExampleRun& e = GetParam();
  const Design d = design_in_process(example(e.choice));
  ASSERT_EQ(d.refusal, "");
  EXPECT_EQ(d.progress, e.progress);
  EXPECT_EQ(ten_digits(d.dev), e.dev);
}

INSTANTIATE_TEST_SUITE_P(MenuExamples, ExampleExchange,
                         ::testing::Values(ExampleRun{1, "Iteration 1 2 3 4 5", "0.01243363877"},
                                           ExampleRun{2, "Iteration 1 2 3 4 5", "0.01513117597"},
                                           ExampleRun{3, "Iteration 1 2 3 4 5 6", "0.006202307416"},
                                           ExampleRun{4, "Iteration 1 2 3 4", "0.02055603978"}),
                         [](const ::testing::TestParamInfo<ExampleRun>& i) {
                           return "Example" + std::to_string(i.param.choice);
                         });

TEST(ExchangeState, GridPointOneRestoredAndSetStrictlyIncreasing) {
  for (int choice = 1; choice <= 4; ++choice) {
    ws.clear();
    const fir::DesignParams p = example(choice);
    ASSERT_EQ(fir::build_grid(fir::to_requirements(p), ws), fir::Outcome::kDesigned);
    const double before = ws.grid[1];
    int passes = 0;
    fir::remez(ws, p.edge[1], p.edge[2 * p.nbands], nullptr, passes);
    EXPECT_EQ(ws.grid[1], before) << "example " << choice;
    EXPECT_EQ(ws.x[ws.nfcns + 2], -2.0) << "example " << choice;
    EXPECT_EQ(ws.iext[ws.nfcns + 2], ws.ngrid + 1) << "example " << choice;
    EXPECT_GE(ws.iext[1], 1);
    EXPECT_LE(ws.iext[ws.nfcns + 1], ws.ngrid);
    for (int j = 1; j <= ws.nfcns; ++j) EXPECT_LT(ws.iext[j], ws.iext[j + 1]) << "example " << choice << " j " << j;
  }
  // The lowpass has its first extremal frequency at grid point 1 (f = 0).
  design_in_process(example(1));
  EXPECT_EQ(ws.iext[1], 1);
  EXPECT_EQ(ws.grid[1], 0.0);
}

TEST(ExchangeState, ZeroWeightAtAnExtremalPointStaysGuarded) {
  // 33 taps; the last band (weight 0) is visited by the extremal set on the way.
  const fir::DesignParams p = make_params(33, 1, {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.4, 0.0, 1.0}, {0.45, 0.5, 0.0, 0.0}});
  const Design d = design_in_process(p);
  ASSERT_EQ(d.refusal, "");
  int guarded = 0;
  for (int j = 1; j <= ws.ngrid; ++j) {
    if (ws.grid[j] >= 0.45) {
      EXPECT_TRUE(ws.wt[j] == 0.0 || ws.wt[j] == 1e-24) << "f " << ws.grid[j] << " wt " << ws.wt[j];
      if (ws.wt[j] == 1e-24) ++guarded;
    }
  }
  EXPECT_GT(guarded, 0);
  EXPECT_TRUE(firtest::IsEquiripple(p, d.taps, d.dev));
}

// Designs that end the exchange without converging, found by a search over typed designs.
constexpr const char* kRounding =
    "   ********* FAILURE TO CONVERGE **********\n"
    "Probable cause is machine rounding error\n"
    "The impulse response may be correct\n"
    "Check with frequency response\n";
constexpr const char* kLimit =
    "   ********* FAILURE TO CONVERGE **********\n"
    "Iteration limit of 25 reached\n"
    "The deviation may be larger than reported\n"
    "Check with frequency response\n";
constexpr const char* kTwentyFive = "Iteration 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n 21 22 23 24 25";

struct Unconverged {
  const char* name;
  fir::DesignParams params;
  std::string progress;
  const char* keyboard;  // the same design as typed after menu choice 5
  bool inaccurate;       // the coefficients miss the deviation: the program warns after the passes
};

void PrintTo(const Unconverged& u, std::ostream* os) { *os << u.name; }

class Unconverging : public ::testing::TestWithParam<Unconverged> {};

TEST_P(Unconverging, ProgressEndsWithTheMessageOnTheLineOfPassNumbers) {
  const Unconverged& u = GetParam();
  const Design d = design_in_process(u.params);
  ASSERT_EQ(d.refusal, "");
  EXPECT_EQ(d.progress, u.progress);
  EXPECT_TRUE(std::isfinite(d.dev));
  EXPECT_GE(d.dev, 0.0);
}

TEST_P(Unconverging, ProgramStillReportsAndWritesTheDesign) {
  const Unconverged& u = GetParam();
  const firtest::RunResult r = firtest::run_program(std::string("5\n") + u.keyboard);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string next = u.inaccurate ? "   ********* INACCURATE COEFFICIENTS **********\n" : "\n*****";
  EXPECT_NE(r.out.find("\n\n" + u.progress + next), std::string::npos) << r.out;
  EXPECT_TRUE(r.has_file("impulse.rmz"));
}

INSTANTIATE_TEST_SUITE_P(
    Designs, Unconverging,
    ::testing::Values(
        // An all-pass band: the best error is zero, so the deviation of a later pass is
        // rounding noise below that of the one before.
        Unconverged{"AllPass5", make_params(5, 1, {{0.0, 0.5, 1.0, 1.0}}), std::string("Iteration 1 2") + kRounding,
                    "5 1 1 16\n0 0.5\n1 1\n", false},
        Unconverged{"AllPass15", make_params(15, 1, {{0.0, 0.5, 1.0, 1.0}}), std::string("Iteration 1 2 3") + kRounding,
                    "15 1 1 16\n0 0.5\n1 1\n", false},
        // A coarse grid (density 3) and a narrow transition band.
        Unconverged{"CoarseLowpass63", make_params(63, 1, {{0.0, 0.2, 1.0, 1.0}, {0.22, 0.5, 0.0, 1.0}}, 3),
                    std::string(kTwentyFive) + kLimit, "63 1 2 3\n0 0.2 0.22 0.5\n1 1\n0 1\n", true},
        // Density 16, a band range that is mapped (the stopband ends at 0.4), a narrow transition.
        Unconverged{"MappedLowpass95", make_params(95, 1, {{0.0, 0.2, 1.0, 1.0}, {0.205, 0.4, 0.0, 1.0}}),
                    std::string(kTwentyFive) + kLimit, "95 1 2 16\n0 0.2 0.205 0.4\n1 1\n0 1\n", true},
        // A weight typed beyond the double range (read as the largest double) overflows the
        // error levels to NaN: a NaN never beats a level, so no climb moves onto it, and the
        // second pass ends on the deviation check.
        Unconverged{"OverflowingLevels51", make_params(51, 1, {{0.367, 0.5, -99999999999.0, DBL_MAX}}),
                    std::string("Iteration 1 2") + kRounding, "51 1 1 16\n0.367 0.5\n-99999999999 1e400\n", false}),
    [](const ::testing::TestParamInfo<Unconverged>& i) { return std::string(i.param.name); });

TEST(Unconverging, AllPassImpulseResponseIsStillTheUnitImpulse) {
  // "The impulse response may be correct": here it is, to rounding.
  for (const int nfilt : {5, 15}) {
    const Design d = design_in_process(make_params(nfilt, 1, {{0.0, 0.5, 1.0, 1.0}}));
    for (int i = 0; i < nfilt; ++i) {
      const double want = i == nfilt / 2 ? 1.0 : 0.0;
      EXPECT_NEAR(d.taps[static_cast<std::size_t>(i)], want, 1e-14) << "nfilt " << nfilt << " tap " << i;
    }
  }
}

TEST(Unconverging, PassLimitLeavesTrueErrorWellAboveReportedDeviation) {
  // Why the limit gets its own warning: the filter left after 25 passes is not the minimax one.
  for (const fir::DesignParams& p : {make_params(63, 1, {{0.0, 0.2, 1.0, 1.0}, {0.22, 0.5, 0.0, 1.0}}, 3),
                                     make_params(95, 1, {{0.0, 0.2, 1.0, 1.0}, {0.205, 0.4, 0.0, 1.0}})}) {
    const Design d = design_in_process(p);
    const double emax = firtest::max_weighted_error(p, d.taps);
    EXPECT_GT(emax, 3.0 * d.dev) << "nfilt " << p.nfilt << ": max error " << emax << ", dev " << d.dev;
  }
}

}  // namespace
