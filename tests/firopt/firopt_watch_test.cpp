// firopt's run told of its progress (firopt::DesignWatch, as the designer page is): each length
// designed and its exchange's passes, and the same bytes and status as a run not watched.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "firopt/candidate.h"
#include "firopt/run.h"

namespace {

// Records the DesignWatch calls of one run so the tests can inspect their order and values
// afterwards.
struct Recorder : firopt::DesignWatch {
  std::vector<int> lengths;
  std::vector<std::vector<int>> passes;  // per length
  int levels = 0;
  bool finite = true;
  // Each length opens its own pass list, so passes[i] belongs to lengths[i].
  void length(int taps) override {
    lengths.push_back(taps);
    passes.emplace_back();
  }
  void pass(int number) override {
    // A pass told before any length is dropped instead of indexing an empty vector.
    if (!passes.empty()) passes.back().push_back(number);
  }
  void level(int /*number*/, double deviation) override {
    ++levels;
    // One NaN, infinite or negative deviation keeps finite false for the rest of the run.
    finite = finite && std::isfinite(deviation) && deviation >= 0.0;
  }
};

void expect_same_run(const std::vector<std::string>& args, Recorder& watch) {
  // The same arguments run unwatched, then watched; status, output and errors must match byte for
  // byte.
  const firopt::Run plain = firopt::run(args);
  const firopt::Run watched = firopt::run(args, &watch);
  EXPECT_EQ(watched.status, plain.status);
  EXPECT_EQ(watched.out, plain.out);
  EXPECT_EQ(watched.err, plain.err);
}

TEST(Watch, AFixedLengthIsToldItsLengthAndPassesAndWritesTheSameBytes) {
  Recorder watch;
  expect_same_run({"--taps", "255", "--band", "0,0.2,1,1", "--band", "0.22,0.5,0,1", "--format", "json"}, watch);
  ASSERT_EQ(watch.lengths, std::vector<int>{255});
  ASSERT_FALSE(watch.passes[0].empty());
  // Passes are numbered from 1 without gaps: three passes must be exactly 1, 2, 3.
  for (std::size_t k = 0; k < watch.passes[0].size(); ++k) EXPECT_EQ(watch.passes[0][k], static_cast<int>(k) + 1);
  EXPECT_GT(watch.levels, 0);
  EXPECT_TRUE(watch.finite);
}

TEST(Watch, AutoIsToldEachLengthTriedAndWritesTheSameBytes) {
  Recorder watch;
  expect_same_run({"--fs", "48000", "--taps", "auto", "--band", "0,4000,1,ripple=0.1", "--band",
                   "6000,24000,0,atten=80", "--format", "c"},
                  watch);
  EXPECT_GE(watch.lengths.size(), 2u);
  for (const std::vector<int>& p : watch.passes) EXPECT_FALSE(p.empty());
}

TEST(Watch, ARefusedRunIsTheSame) {
  Recorder watch;
  // The bands overlap from 0.2 to 0.3, asking for 1 and 0 there; only the sameness of both runs is
  // checked.
  expect_same_run({"--taps", "31", "--band", "0,0.3,1,1", "--band", "0.2,0.5,0,1"}, watch);
}

}  // namespace
