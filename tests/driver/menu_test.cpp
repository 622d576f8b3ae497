// The menu, the built-in examples' echo, and the validation of the Design parameters, run end
// to end through the built program: exact standard output, exit status, and the file left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/driver/console_text.h"
#include "tests/support/run_program.h"

namespace {

using drvtest::kBanner;
using drvtest::kExit;
using drvtest::kMenu;
using firtest::BandValues;
using firtest::RunResult;

using drvtest::expect_fatal;
using drvtest::kUntouched;

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += s;
  return r;
}

// The echo of each example, written from its table of parameters.
const std::string kExampleEcho[5] = {
    "",
    "#coeff = 24\nType = 1\n#bands =  2\nGrid = 16\n"
    "E[1] = 0.00\nE[2] = 0.08\nE[3] = 0.16\nE[4] = 0.50\n"
    "Gain, wt[1] = 1.00  1.00\nGain, wt[2] = 0.00  1.00\n\n",
    "#coeff = 32\nType = 1\n#bands =  3\nGrid = 16\n"
    "E[1] = 0.00\nE[2] = 0.10\nE[3] = 0.20\nE[4] = 0.35\nE[5] = 0.42\nE[6] = 0.50\n"
    "Gain, wt[1] = 0.00  10.00\nGain, wt[2] = 1.00  1.00\nGain, wt[3] = 0.00  10.00\n\n",
    "#coeff = 32\nType = 2\n#bands =  1\nGrid = 16\n"
    "E[1] = 0.00\nE[2] = 0.50\nGain, wt[1] = 1.00  1.00\n\n",
    "#coeff = 20\nType = 3\n#bands =  1\nGrid = 16\n"
    "E[1] = 0.05\nE[2] = 0.50\nGain, wt[1] = 1.00  1.00\n\n",
};

// Everything an example prints after the banner and its one menu.
std::string golden_after_menu(int example) {
  const std::string golden = firtest::test_data("example" + std::to_string(example) + ".out");
  const std::string head = kBanner + kMenu;
  EXPECT_EQ(golden.compare(0, head.size(), head), 0) << "golden file of example " << example;
  return golden.substr(head.size());
}

TEST(Menu, ExampleEchoes) {
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE("example " + std::to_string(k));
    const std::string rest = golden_after_menu(k);
    EXPECT_EQ(rest.compare(0, kExampleEcho[k].size(), kExampleEcho[k]), 0);
    const RunResult r = firtest::run_program(std::to_string(k) + "\n");
    EXPECT_EQ(r.out.substr(0, kBanner.size() + kMenu.size() + kExampleEcho[k].size()),
              kBanner + kMenu + kExampleEcho[k]);
  }
}

// Replies until a choice is accepted: the menu is printed once per reply read, then the chosen
// example runs exactly as in its reference run.
TEST(Menu, RepliesUntilAChoice) {
  struct Row {
    std::string input;
    int menus;
    int example;
  };
  const std::vector<Row> rows = {
      {"1\n", 1, 1},
      {"2\n", 1, 2},
      {"3\n", 1, 3},
      {"4\n", 1, 4},
      {"7\n2\n", 2, 2},
      {"0\n-1\n6\n1\n", 4, 1},
      {"   3\n", 1, 3},
      {"\n\n\n4\n", 1, 4},
      {" \t\r\n\v\f 1", 1, 1},
      {"+2", 1, 2},
      {"abc\n3\n", 2, 3},
      {"abc3 2\n", 2, 2},
      {"x y\tz\n1\n", 4, 1},
      {"3abc\n", 1, 3},
      {"2 then anything\n", 1, 2},
      {"99999999999\n-99999999999\n4\n", 3, 4},
      {"-\n+\n.\n1\n", 4, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    const RunResult r = firtest::run_program(row.input);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, kBanner + repeat(kMenu, row.menus) + golden_after_menu(row.example));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.file("impulse.rmz"), firtest::test_data("example" + std::to_string(row.example) + ".rmz"));
  }
}

TEST(Menu, EndOfInputIsFatal) {
  struct Row {
    std::string input;
    int menus;
  };
  const std::vector<Row> rows = {
      {"", 1}, {"   \n\n\t", 1}, {"7\n", 2}, {"0 -1 6", 4}, {"abc", 2}, {"6.5", 3},
  };
  for (const Row& row : rows) {
    expect_fatal(row.input, kBanner + repeat(kMenu, row.menus) + "Error: end of input\n" + kExit);
  }
  // Into an empty folder: no file is created.
  const RunResult r = firtest::run_program("7\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.has_file("impulse.rmz"));
}

// Validation through keyboard entry: the length checks come first and print nothing of the
// echo; type 0 is refused only after the whole echo; small band counts and grid densities are
// corrected before the echo.
TEST(Validation, LengthAndTypeRefusals) {
  const std::vector<BandValues> lowpass = {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.5, 0.0, 1.0}};
  const std::string too_long = "Error: # coeff > 128\n" + kExit;
  const std::string too_short = "Error: # coeff < 3\n" + kExit;
  struct Row {
    std::string nfilt;  // as typed
    int jtype;
    int lgrid;
    std::string after_dialogue;
  };
  const std::vector<Row> rows = {
      {"129", 1, 16, too_long},
      {"500", 1, 16, too_long},
      {"99999999999", 1, 16, too_long},
      {"200", 0, 16, too_long},
      {"2", 1, 16, too_short},
      {"0", 1, 16, too_short},
      {"-5", 1, 16, too_short},
      {"-99999999999", 1, 16, too_short},
      {"1", 0, 16, too_short},
      {"24", 0, 16, drvtest::echo(24, 0, 2, 16, lowpass) + "Filter type = 0 not valid\n\n" + kExit},
      {"3", 0, -4, drvtest::echo(3, 0, 2, 16, lowpass) + "Filter type = 0 not valid\n\n" + kExit},
  };
  for (const Row& row : rows) {
    std::string input = drvtest::typed(0, row.jtype, row.lgrid, lowpass);
    input.replace(2, 1, row.nfilt);  // the length as typed, saturating spellings included
    expect_fatal(input, kBanner + kMenu + drvtest::dialogue(2) + row.after_dialogue);
  }
}

TEST(Validation, LengthsAtTheLimitsPass) {
  const std::vector<BandValues> lowpass = {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.5, 0.0, 1.0}};
  for (int nfilt : {3, 4, 127, 128}) {
    SCOPED_TRACE("nfilt " + std::to_string(nfilt));
    const RunResult r = firtest::run_program(drvtest::typed(nfilt, 1, 16, lowpass));
    const std::string head =
        kBanner + kMenu + drvtest::dialogue(2) + drvtest::echo(nfilt, 1, 2, 16, lowpass) + "Iteration ";
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.has_file("impulse.rmz"));
  }
}

// A grid density below 1 is the default 16: the run is the same, output and file, as one that
// typed 16 (the typed value is never shown).
TEST(Validation, GridDensityBelowOneIsSixteen) {
  const std::vector<BandValues> bands = {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.5, 0.0, 1.0}};
  const RunResult ref = firtest::run_program(drvtest::typed(25, 1, 16, bands));
  ASSERT_EQ(ref.status, 0);
  EXPECT_NE(ref.out.find("\nGrid = 16\n"), std::string::npos);
  for (int lgrid : {0, -1, -4}) {
    SCOPED_TRACE("lgrid " + std::to_string(lgrid));
    const RunResult r = firtest::run_program(drvtest::typed(25, 1, lgrid, bands));
    EXPECT_EQ(r.out, ref.out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.file("impulse.rmz"), ref.file("impulse.rmz"));
  }
}

// A type other than 0..3 is refused after the echo, as type 0 is: refusals_test.cpp.

}  // namespace
