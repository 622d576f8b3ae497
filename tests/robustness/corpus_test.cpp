// Replay of the fuzzing inputs: the minimised corpus (fuzz/corpus/, made by fuzz/run_afl.sh
// minimise: the inputs that together reach every branch the last campaign reached) and the seed
// dialogues it started from (fuzz/seeds/), each held to the rules of check_run.
// Under the sanitizer build this is where an out-of-bounds access or undefined behaviour on
// one of those paths shows up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/robustness/run_checks.h"

namespace {

std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(FuzzReplay, EveryInputKeepsTheRules) {
  const std::string folder = std::string(FIR_FUZZ_DIR) + "/" + GetParam();
  const std::vector<std::string> files = files_in(folder);
  ASSERT_GE(files.size(), 10u) << "folder " << folder << " is (nearly) empty";
  for (const std::string& f : files) {
    const std::string input = firtest::read_file(f);
    const std::string why = firtest::check_run(firtest::run_guarded(input));
    EXPECT_EQ(why, "") << f << "\ninput: printf '" << firtest::escape(input) << "' | firdesign";
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzReplay, ::testing::Values("corpus", "seeds"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
