// The engine as a value: the requirements in, a result out, in a workspace the caller owns. Designs do not
// depend on what ran before in the same workspace, on the workspace's capacity, or on other
// designs running at the same time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/design.h"
#include "tests/engine/example_params.h"
#include "tests/support/optimality.h"

namespace {

using firtest::make_params;

// One design with the outcome it must give. The stop is checked only when the design is made, so
// the refused rows carry kConverged as a placeholder.
struct Row {
  const char* name;
  fir::Requirements req;
  fir::Outcome outcome;
  fir::Stop stop;
};

// Builds fresh requirements on every call. The rows cover the four examples, each stop kind
// (converged, deviation fell, pass limit) and two refusals.
std::vector<Row> rows() {
  const auto req = [](const fir::DesignParams& p) { return fir::to_requirements(p); };
  return {
      {"example1", req(enginetest::example(1)), fir::Outcome::kDesigned, fir::Stop::kConverged},
      {"example2", req(enginetest::example(2)), fir::Outcome::kDesigned, fir::Stop::kConverged},
      {"example3", req(enginetest::example(3)), fir::Outcome::kDesigned, fir::Stop::kConverged},
      {"example4", req(enginetest::example(4)), fir::Outcome::kDesigned, fir::Stop::kConverged},
      {"all_pass_deviation_falls", req(make_params(15, 1, {{0.0, 0.5, 1.0, 1.0}})), fir::Outcome::kDesigned,
       fir::Stop::kDeviationFell},
      {"pass_limit", req(make_params(95, 1, {{0.0, 0.2, 1.0, 1.0}, {0.205, 0.4, 0.0, 1.0}})), fir::Outcome::kDesigned,
       fir::Stop::kPassLimit},
      {"differentiator_128", req(make_params(128, 2, {{0.0, 0.5, 1.0, 1.0}})), fir::Outcome::kDesigned,
       fir::Stop::kConverged},
      {"too_few_points", req(make_params(24, 1, {{0.0, 0.01, 1.0, 1.0}, {0.49, 0.5, 0.0, 1.0}}, 1)),
       fir::Outcome::kTooFewGridPoints, fir::Stop::kConverged},
      {"differentiator_at_zero", req(make_params(32, 2, {{0.1, 0.2, 1.0, 1.0}, {0.0, 0.05, 1.0, 1.0}})),
       fir::Outcome::kDifferentiatorAtZero, fir::Stop::kConverged},
  };
}

// Everything a result says, with the numbers copied out of the workspace.
struct Copy {
  fir::Outcome outcome;
  fir::Stop stop;
  int passes, ngrid, nfcns;
  double dev, accuracy_error;
  bool inaccurate;
  std::vector<double> taps, half, extremal;
};

// Each vector is copied element by element out of the result's views, so a Copy can still be
// compared after the same workspace has run later designs, as the reuse and thread tests do.
Copy copy(const fir::Result& r) {
  return {r.outcome,
          r.stop,
          r.passes,
          r.ngrid,
          r.nfcns,
          r.dev,
          r.accuracy_error,
          r.inaccurate,
          {r.taps.begin(), r.taps.end()},
          {r.half.begin(), r.half.end()},
          {r.extremal_frequencies.begin(), r.extremal_frequencies.end()}};
}

// Compares bytes rather than using ==, so 0.0 against -0.0 counts as a difference and a NaN
// matches only an identical NaN. The empty check keeps memcmp away from data pointers that may be
// null.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

void expect_identical(const Copy& a, const Copy& b, const std::string& what) {
  EXPECT_EQ(a.outcome, b.outcome) << what;
  EXPECT_EQ(a.stop, b.stop) << what;
  EXPECT_EQ(a.passes, b.passes) << what;
  EXPECT_EQ(a.ngrid, b.ngrid) << what;
  EXPECT_EQ(a.nfcns, b.nfcns) << what;
  // dev is compared by its bytes for the same reason as same_bits: a NaN in both copies still
  // matches, while signed zeros do not.
  EXPECT_EQ(std::memcmp(&a.dev, &b.dev, sizeof a.dev), 0) << what << ": dev " << a.dev << " vs " << b.dev;
  EXPECT_EQ(std::memcmp(&a.accuracy_error, &b.accuracy_error, sizeof(double)), 0) << what;
  EXPECT_EQ(a.inaccurate, b.inaccurate) << what;
  EXPECT_TRUE(same_bits(a.taps, b.taps)) << what << ": taps differ";
  EXPECT_TRUE(same_bits(a.half, b.half)) << what << ": half response differs";
  EXPECT_TRUE(same_bits(a.extremal, b.extremal)) << what << ": extremal frequencies differ";
}

TEST(DesignApi, OutcomesAndStopsComeBackAsValues) {
  fir::DesignWorkspace ws;
  for (const Row& row : rows()) {
    const fir::Result r = fir::design(row.req, ws);
    EXPECT_EQ(r.outcome, row.outcome) << row.name << ": " << fir::refusal_text(r.outcome);
    if (!r.designed()) continue;
    EXPECT_EQ(r.stop, row.stop) << row.name;
    EXPECT_EQ(r.taps.size, row.req.taps) << row.name;
    EXPECT_EQ(r.extremal_frequencies.size, r.nfcns + 1) << row.name;
    // The whole response is the half and its mirror.
    const int n = row.req.taps;
    // neg == 1 marks the antisymmetric cases, whose mirrored taps change sign. half is indexed
    // from 1. For n = 5, j runs 1..2: taps[0] and taps[4] come from half[1], and taps[1] and
    // taps[3] from half[2]. The centre tap of an odd length is not checked.
    const double sign = r.symmetry.neg == 1 ? -1.0 : 1.0;
    for (int j = 1; j <= n / 2; ++j) {
      EXPECT_EQ(r.taps[j - 1], r.half[j]) << row.name << " tap " << j - 1;
      EXPECT_EQ(r.taps[n - j], sign * r.half[j]) << row.name << " tap " << n - j;
    }
  }
  // Requirements the engine cannot take are refused, not run, whichever exchange is asked for.
  for (const fir::Exchange exchange : {fir::Exchange::kClassic, fir::Exchange::kRefined}) {
    fir::DesignOptions options;
    options.exchange = exchange;
    // Three faults, one per pass: 2 taps, no bands, grid density 0. Each must be refused as
    // invalid under either exchange, without a design being run.
    for (int fault = 0; fault < 3; ++fault) {
      fir::Requirements bad = fir::to_requirements(enginetest::example(1));
      if (fault == 0) bad.taps = 2;
      if (fault == 1) bad.bands.clear();
      if (fault == 2) bad.grid_density = 0;
      EXPECT_EQ(fir::design(bad, ws, options).outcome, fir::Outcome::kInvalidRequirements)
          << "fault " << fault << (exchange == fir::Exchange::kRefined ? " refined" : " classic");
    }
  }
  fir::Requirements bad = fir::to_requirements(enginetest::example(1));
  // 129 taps is one past the longest length the design table uses (128). It is refused as not
  // fitting rather than as invalid, here with default options.
  bad.taps = 129;
  EXPECT_EQ(fir::design(bad, ws).outcome, fir::Outcome::kDoesNotFit);
}

// A grid over capacity is refused with the capacity it passed: the console's workspace and a
// smaller one, each its own number.
TEST(DesignApi, GridOverCapacityCarriesTheWorkspacesCapacity) {
  // 64 terms at density 17: 1089 points.
  const fir::Requirements dense = fir::to_requirements(make_params(127, 1, {{0.0, 0.5, 1.0, 1.0}}, 17));
  // The number of grid slots given to the classic workspace, and the capacity the refusal must
  // report. Going by the values below, the capacity is one less than the slots (501 gives 500).
  // The 1089 points exceed both capacities.
  struct Case {
    int grid_slots;
    int capacity;
  };
  for (const Case c : {Case{fir::kGridSlots, 1056}, Case{501, 500}}) {
    fir::DesignWorkspace ws;
    // Only the classic workspace is replaced. The coefficient and tap slots keep their console
    // constants, so the grid is the only limit being tested.
    ws.classic = fir::Workspace(fir::kCoefSlots, c.grid_slots, fir::kTapSlots);
    const fir::Result r = fir::design(dense, ws);
    EXPECT_EQ(r.outcome, fir::Outcome::kGridOverCapacity) << c.grid_slots << " slots";
    EXPECT_EQ(r.grid_capacity, c.capacity) << c.grid_slots << " slots";
  }
}

// One workspace reused in any order, a workspace sized to each design, and the console's
// fixed workspace all give the same doubles.
TEST(DesignApi, ResultDoesNotDependOnTheWorkspaceOrWhatRanBefore) {
  const std::vector<Row> all = rows();
  std::vector<Copy> fresh;
  for (const Row& row : all) {
    fir::DesignWorkspace ws;
    fresh.push_back(copy(fir::design(row.req, ws)));
  }
  fir::DesignWorkspace shared;
  // Runs the rows in reverse on one workspace, so each design follows different leftovers than the
  // fresh, separate workspaces did. Any state that carries over would show as a bit difference.
  for (int k = static_cast<int>(all.size()) - 1; k >= 0; --k) {
    expect_identical(copy(fir::design(all[k].req, shared)), fresh[k], std::string(all[k].name) + " reused");
  }
  for (std::size_t k = 0; k < all.size(); ++k) {
    // A workspace built from the requirements is sized to that one design. It must still give the
    // same bits as the console-sized one.
    fir::DesignWorkspace sized(all[k].req);
    expect_identical(copy(fir::design(all[k].req, sized)), fresh[k], std::string(all[k].name) + " sized");
  }
}

TEST(DesignApi, DesignsOnTwoThreadsMatchTheSequentialOnes) {
  const std::vector<Row> all = rows();
  std::vector<Copy> sequential;
  fir::DesignWorkspace ws;
  for (const Row& row : all) sequential.push_back(copy(fir::design(row.req, ws)));

  // Each thread runs every design, in opposite orders, several times over.
  std::vector<Copy> forward(all.size()), backward(all.size());
  // Each thread has its own workspace and writes only its own output vector; all is only read.
  // Every round overwrites out[k], so only the fifth round's copy is compared.
  const auto run = [&all](std::vector<Copy>& out, bool reverse) {
    fir::DesignWorkspace own;
    for (int round = 0; round < 5; ++round) {
      for (std::size_t i = 0; i < all.size(); ++i) {
        const std::size_t k = reverse ? all.size() - 1 - i : i;
        out[k] = copy(fir::design(all[k].req, own));
      }
    }
  };
  // std::ref makes the thread fill forward itself. Without it, std::thread would pass a copy and
  // forward would stay empty.
  std::thread a(run, std::ref(forward), false);
  std::thread b(run, std::ref(backward), true);
  a.join();
  b.join();
  for (std::size_t k = 0; k < all.size(); ++k) {
    expect_identical(forward[k], sequential[k], std::string(all[k].name) + " thread 1");
    expect_identical(backward[k], sequential[k], std::string(all[k].name) + " thread 2");
  }
}

}  // namespace
