// firresp end to end: the four example designs, designs that are not optimal, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/firresp/firresp_runner.h"

namespace {

using firresptest::copy_data;
using firresptest::expect_one_line_error;
using firresptest::Outcome;
using firresptest::run_firresp;

// One row of a band table: ten numbers in the order the table prints them, read by a single sscanf
// in parse_output; a line that yields fewer than ten ends the table.
struct BandRow {
  int band = 0;
  double lower = 0, upper = 0, desired = 0, weight = 0, printed = 0, grid_largest = 0, grid_ratio = 0,
         points_largest = 0, points_ratio = 0;
};

// Everything parse_output takes from firresp's output for one section, plus the verdict and
// exchange lines, which are taken wherever they appear.
struct Figures {
  std::vector<BandRow> bands;
  // -1 stays when no "alternating points reaching it" line is read, so an expectation on these
  // counts fails instead of passing on zeros.
  int reaching = -1, required = -1;
  // NAN likewise stays when no ratio line is read, and both EXPECT_NEAR and EXPECT_GT against NaN
  // fail.
  double ratio = NAN;
  std::string judgement;  // of the section's filter
  std::string verdict, exchange;
};

// The enumerators are compared with parse_output's section numbers, so kFile must stay 0 and
// kReport 1.
enum class Section { kFile, kReport };

// The figures of one filter's section (" the file's filter", " the report's filter"), the
// exchange line and the closing verdict, which speaks of the file's filter.
Figures parse_output(const std::string& out, Section which) {
  Figures f;
  std::istringstream in(out);
  std::string line;
  bool in_table = false;
  int section = -1;  // 0 file, 1 report
  while (std::getline(in, line)) {
    // A section starts at its heading and lasts until the other heading; before either, section is
    // -1 and matches neither enumerator, so no figures are taken.
    if (line.rfind(" the file's filter", 0) == 0) section = 0;
    if (line.rfind(" the report's filter", 0) == 0) section = 1;
    // The offset 10 skips the characters of " verdict: "; verdict and exchange are kept whichever
    // section is wanted, and a later such line overwrites an earlier one.
    if (line.rfind(" verdict: ", 0) == 0) f.verdict = line.substr(10);
    if (line.rfind(" exchange ", 0) == 0) f.exchange = line;
    if (section != static_cast<int>(which)) continue;
    // The table's heading switches row reading on; the heading itself is not parsed as a row.
    if (line.rfind(" band  lower edge", 0) == 0) {
      in_table = true;
      continue;
    }
    if (in_table) {
      BandRow r;
      if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf", &r.band, &r.lower, &r.upper, &r.desired,
                      &r.weight, &r.printed, &r.grid_largest, &r.grid_ratio, &r.points_largest,
                      &r.points_ratio) == 10) {
        // A full row carries no other figure, so the scans below are skipped for it.
        f.bands.push_back(r);
        continue;
      }
      // The first line that is not a full row closes the table and falls through to the scans
      // below, so a figure line right after the table is still read.
      in_table = false;
    }
    // sscanf assigns only when the line matches the literal text before the conversion, so these
    // run on every line and change a field only on the line that carries it.
    std::sscanf(line.c_str(), "   alternating points reaching it %d of the %d", &f.reaching, &f.required);
    std::sscanf(line.c_str(), "   largest / best alternating %lf", &f.ratio);
    // Thirteen characters are "   judgement "; any further spaces before the text are skipped too.
    if (line.rfind("   judgement ", 0) == 0) f.judgement = line.substr(line.find_first_not_of(' ', 13));
  }
  return f;
}

// One example design from the test data, whose number names the files exampleN.rmz and
// exampleN.out; for example 1, 24 symmetric taps give nfcns 12, so required is 13.
struct Example {
  int number;
  int required;  // nfcns + 1 for the length and symmetry of the example
  size_t bands;
  const char* file_verdict;  // how the verdict on the file's filter starts
};

// Parameterised over the four Example values instantiated below.
class ExampleDesign : public ::testing::TestWithParam<Example> {};

// Listings and failures name the case, not its bytes.
void PrintTo(const Example& e, std::ostream* os) { *os << "example" << e.number; }

// Each example was designed to optimality on its grid: the weighted error alternates at
// nfcns + 1 grid points, and the largest weighted error in every band, divided by the band's
// weight, is the printed deviation. The printed deviation carries 8 decimals (half a unit:
// 5e-9); the ten-digit coefficients move the error by less than 1e-9 more.
TEST_P(ExampleDesign, IsEquirippleAndMeetsThePrintedDeviations) {
  const Example ex = GetParam();
  const std::string rmz = "example" + std::to_string(ex.number) + ".rmz";
  const std::string out = "example" + std::to_string(ex.number) + ".out";
  // The setup lambda gets the run's directory d and copies both data files into it, so firresp
  // reads them by bare name.
  const Outcome r = run_firresp({"--report", out, rmz}, [&](const std::string& d) {
    copy_data(d, rmz);
    copy_data(d, out);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  // A successful check writes nothing on standard error.
  EXPECT_EQ(r.err, "");
  // The figures are the report's filter, but f.verdict is still the closing verdict on the file's
  // filter, hence the separate file_verdict.
  const Figures f = parse_output(r.out, Section::kReport);
  EXPECT_EQ(f.required, ex.required) << r.out;
  // At least nfcns + 1 points must reach the level; more may.
  EXPECT_GE(f.reaching, ex.required) << r.out;
  EXPECT_NEAR(f.ratio, 1.0, 1e-6) << r.out;
  EXPECT_EQ(f.judgement.rfind("equiripple, optimal", 0), 0u) << f.judgement;
  EXPECT_EQ(f.verdict.rfind(ex.file_verdict, 0), 0u) << f.verdict;
  EXPECT_NE(f.exchange.find("converged"), std::string::npos) << f.exchange;
  ASSERT_EQ(f.bands.size(), ex.bands) << r.out;
  for (const BandRow& b : f.bands) {
    const double measured = b.grid_largest / b.weight;
    EXPECT_NEAR(measured, b.printed, 0.5e-8 + 1e-9) << "band " << b.band << " of example " << ex.number;
  }
}

// Each case gets the name suffix exampleN, as PrintTo gives in failure messages; example 3 has one
// band and an "undecided" verdict on its file, while its report is still expected to be judged
// equiripple and optimal by the test above.
INSTANTIATE_TEST_SUITE_P(Examples, ExampleDesign,
                         // The differentiator's file is six decimals of values near 1e-3, under a
                         // weight of 1/f: its own largest error is 3.5 % above the best
                         // alternating level, within what that rounding explains.
                         ::testing::Values(Example{1, 13, 2, "equiripple, optimal"},
                                           Example{2, 17, 3, "equiripple, optimal"},
                                           Example{3, 17, 1, "undecided: coefficients too coarse"},
                                           Example{4, 11, 1, "equiripple, optimal"}),
                         [](const auto& p) { return "example" + std::to_string(p.param.number); });

// The first example with one coefficient pair moved by 0.003, in the report (ten digits) and in
// the file (six decimals) alike, and a progress line of a run that used all 25 passes: what a
// design stopped short of the optimum looks like. The error no longer alternates at 13 points
// with the largest value, and the largest error exceeds the best alternating level.
TEST(NotOptimal, PerturbedDesignIsShownNotEquiripple) {
  std::string report = firtest::test_data("example1.out");
  // H(6) and H(19) are one symmetric pair of the 24 taps (6 + 19 = 25); -0.0311 is 0.003 above
  // -0.0341.
  const std::string old_line = "H(  6) = -3.408534202e-02 = H(  19)";
  const std::string new_line = "H(  6) = -3.108534202e-02 = H(  19)";
  size_t at = report.find(old_line);
  // Stops the test with a clear message if the data file no longer holds this exact line.
  ASSERT_NE(at, std::string::npos) << "example1.out has changed";
  report.replace(at, old_line.size(), new_line);
  at = report.find("Iteration 1 2 3 4 5");
  ASSERT_NE(at, std::string::npos);
  // 19 is the length of "Iteration 1 2 3 4 5"; the replacement lists passes 1 to 25 over two
  // lines, so the exchange line should report the 25-pass limit.
  report.replace(at, 19, "Iteration 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n 21 22 23 24 25");
  std::string rmz = firtest::test_data("example1.rmz");
  // Two replacements for the pair's two copies: each find starts at the beginning, and a changed
  // copy no longer matches, so the second loop reaches the other one; 9 is the length of
  // "-0.034085".
  for (int k = 0; k < 2; ++k) {
    at = rmz.find("-0.034085");
    ASSERT_NE(at, std::string::npos);
    rmz.replace(at, 9, "-0.031085");
  }
  const Outcome r = run_firresp({"--report", "bad.out", "bad.rmz"}, [&](const std::string& d) {
    firtest::write_file(d + "/bad.out", report);
    firtest::write_file(d + "/bad.rmz", rmz);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  const Figures f = parse_output(r.out, Section::kFile);
  EXPECT_EQ(f.required, 13);
  EXPECT_LT(f.reaching, 13) << r.out;
  EXPECT_GT(f.ratio, 1.05) << r.out;
  EXPECT_EQ(f.verdict.rfind("NOT EQUIRIPPLE", 0), 0u) << f.verdict;
  EXPECT_NE(f.exchange.find("25 passes, the limit"), std::string::npos) << f.exchange;
  ASSERT_EQ(f.bands.size(), 2u);
  double worst = 0.0;
  // At least one band's grid_ratio must exceed 1.05, so the excess shows in the band table as well
  // as in the summary ratio.
  for (const BandRow& b : f.bands) worst = std::max(worst, b.grid_ratio);
  EXPECT_GT(worst, 1.05) << r.out;
}

// A failure-to-converge message in the report shows on the exchange line.
TEST(NotOptimal, FailureMessageOfTheReportIsShown) {
  std::string report = firtest::test_data("example4.out");
  // "Iteration 1 2 3 4" is 17 characters, so the inserted lines follow pass 4 and the exchange
  // line is expected to say "after 4 passes".
  const size_t at = report.find("Iteration 1 2 3 4");
  ASSERT_NE(at, std::string::npos);
  report.insert(at + 17,
                "   ********* FAILURE TO CONVERGE **********\nProbable cause is machine rounding error\n"
                "The impulse response may be correct\nCheck with frequency response\n");
  const Outcome r = run_firresp({"--report", "f.out", "example4.rmz"}, [&](const std::string& d) {
    firtest::write_file(d + "/f.out", report);
    // The impulse file is the unchanged example; only the report carries the failure message.
    copy_data(d, "example4.rmz");
  });
  ASSERT_EQ(r.status, 0) << r.err;
  // exchange is taken from any section, so the Section passed here does not affect it.
  EXPECT_NE(parse_output(r.out, Section::kFile).exchange.find("FAILURE TO CONVERGE reported after 4 passes"),
            std::string::npos)
      << r.out;
}

TEST(Usage, HelpAndDefaultFile) {
  const Outcome help = run_firresp({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind(..., 0) == 0 checks that the output begins with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: firresp [--report FILE] [--svg FILE] [--csv FILE] [--json] [--points N] "
                           "[IMPULSE_FILE]\n",
                           0),
            0u)
      << help.out;

  // No file argument: the lambda writes example 1 as impulse.rmz, the name read by default;
  // missing_default_file below shows the run without it.
  const Outcome plain = run_firresp(
      {}, [](const std::string& d) { firtest::write_file(d + "/impulse.rmz", firtest::test_data("example1.rmz")); });
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Example 1 is 24 taps, symmetric and of even length, found here without any report.
  EXPECT_NE(plain.out.find(" filter length        24\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("symmetric, even length (case 2)"), std::string::npos) << plain.out;
}

TEST(Usage, VersionOnStandardOutput) {
  const Outcome version = run_firresp({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  // The version starts "firresp 1." and is one line: its only newline is the last character.
  EXPECT_EQ(version.out.rfind("firresp 1.", 0), 0u) << version.out;
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
  // The help lists --version among its options.
  EXPECT_NE(run_firresp({"--help"}).out.find("  --version "), std::string::npos);
}

// A mistyped option is named with the option it resembles; one far from every option is named
// alone. The whole of standard error, status 2.
TEST(Usage, MistypedOptionNamesTheOneItResembles) {
  // Each expected text is the whole of standard error, compared exactly, with nothing on standard
  // output.
  struct Typo {
    std::vector<std::string> args;
    const char* err;
  };
  // --pionts and --rep lie close to --points and --report and get a suggestion; --zzz lies close
  // to none and gets none.
  for (const Typo& t :
       {Typo{{"--pionts", "500", "example1.rmz"},
             "firresp: unknown option --pionts; did you mean --points? (firresp --help shows the usage)\n"},
        Typo{{"--rep", "example1.out", "example1.rmz"},
             "firresp: unknown option --rep; did you mean --report? (firresp --help shows the usage)\n"},
        Typo{{"--zzz", "example1.rmz"}, "firresp: unknown option --zzz (firresp --help shows the usage)\n"}}) {
    const Outcome r = run_firresp(t.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, t.err);
  }
}

// One refused input: arguments, files written into the run directory beforehand, expected exit
// status (1 for bad files and contents, 2 for bad usage in the cases below) and the message.
struct BadInput {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;  // name, content ("@x" = tests/data/x)
  int status;
  const char* message;  // expected in the one line on standard error
};

// The third coefficient 0.010569 becomes 0.010579 (both 8 characters), about 1e-5 from the
// report's 0.01056935812, so report_does_not_match names coefficient 3.
std::string example1_changed_at_3() {
  std::string s = firtest::test_data("example1.rmz");
  s.replace(s.find("0.010569"), 8, "0.010579");
  return s;
}

// Test data with `from` replaced by `to` (once, or everywhere).
std::string edited(const std::string& data, const std::string& from, const std::string& to, bool all = false) {
  std::string s = firtest::test_data(data);
  size_t at = 0;
  bool any = false;
  // at moves past the inserted text, so a `to` that contains `from` is not edited again and the
  // loop ends.
  while ((at = s.find(from, at)) != std::string::npos) {
    s.replace(at, from.size(), to);
    at += to.size();
    any = true;
    if (!all) break;
  }
  // A `from` that is not found returns the data unchanged with a failed expectation, so a case
  // cannot silently run on unedited text.
  EXPECT_TRUE(any) << data << " no longer holds " << from;
  return s;
}

// For example, repeated("0.0\n", 4097) makes 4097 zero coefficients, one past the 4096 allowed.
std::string repeated(const std::string& word, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; ++i) s += word;
  return s;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

TEST_P(BadInputTest, OneLineMessageAndStatus) {
  const BadInput& c = GetParam();
  const Outcome r = run_firresp(c.args, [&](const std::string& d) {
    for (const auto& [name, content] : c.files) {
      // Content beginning with '@' names test data by the rest, as "@example1.out" does; anything
      // else is written as it stands, the empty string included.
      firtest::write_file(d + "/" + name, content.rfind("@", 0) == 0 ? firtest::test_data(content.substr(1)) : content);
    }
  });
  expect_one_line_error(r, c.status, c.message);
}

// Each case's name is its test name. Limits are tried at their edges: 1048577 spaces are one byte
// past the 1048576-byte limit, and /dev/zero and /dev/urandom, which never end, meet the same
// limit. Two coefficients of 1e308 are each finite but sum to infinity in the response, while
// 1e309 is beyond double and not read as a number. Grid densities of 20000000, 200000000000 and
// 1e9 are all refused against a grid of 1056 points, the last printed as 1000000000. --points 1 is
// refused because at least 2 are needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadInput{"missing_file", {"nothere.rmz"}, {}, 1, "nothere.rmz: cannot open: No such file or directory"},
        BadInput{"missing_default_file", {}, {}, 1, "impulse.rmz: cannot open"},
        BadInput{"empty_file", {"e.rmz"}, {{"e.rmz", ""}}, 1, "e.rmz: empty file"},
        BadInput{"only_white_space", {"e.rmz"}, {{"e.rmz", " \r\n\t\r\n"}}, 1, "e.rmz: no coefficients"},
        BadInput{"not_a_number",
                 {"x.rmz"},
                 {{"x.rmz", "0.1 0.2 \r\n0.3x 0.2 0.1"}},
                 1,
                 "x.rmz: line 2: coefficient 3 is not a number: \"0.3x\""},
        BadInput{"nan_is_not_a_number", {"x.rmz"}, {{"x.rmz", "0.1 nan 0.1"}}, 1, "coefficient 2 is not a number"},
        BadInput{"neither_symmetric",
                 {"s.rmz"},
                 {{"s.rmz", "0.1 0.2 0.3 0.25 0.1"}},
                 1,
                 "s.rmz: not a linear-phase response: coefficients 2 and 4 (0.2 and 0.25) are neither equal nor "
                 "opposite"},
        BadInput{"symmetry_broken_later",
                 {"s.rmz"},
                 {{"s.rmz", "0.1 0.2 0.5 0.2 -0.1"}},
                 1,
                 "coefficients 2 and 4 (0.2 and 0.2) are equal, while the pairs before them are opposite"},
        BadInput{"antisymmetric_with_centre",
                 {"s.rmz"},
                 {{"s.rmz", "0.1 0.2 0.5 -0.2 -0.1"}},
                 1,
                 "centre coefficient 3 is 0.5, not 0"},
        BadInput{"report_does_not_match",
                 {"--report", "example1.out", "example1.rmz"},
                 {{"example1.out", "@example1.out"}, {"example1.rmz", example1_changed_at_3()}},
                 1,
                 "example1.rmz: does not match report example1.out: coefficient 3 is 0.010579 in the file and "
                 "0.01056935812 in the report"},
        BadInput{"report_of_another_length",
                 {"--report", "example2.out", "example1.rmz"},
                 {{"example2.out", "@example2.out"}, {"example1.rmz", "@example1.rmz"}},
                 1,
                 "the file holds 24 coefficients, the report a length of 32"},
        BadInput{"not_a_report",
                 {"--report", "r.out", "example1.rmz"},
                 {{"r.out", "hello\n"}, {"example1.rmz", "@example1.rmz"}},
                 1,
                 "r.out: not a design report: no \"FILTER LENGTH =\" line"},
        BadInput{"unknown_option", {"--frobnicate"}, {}, 2, "unknown option --frobnicate"},
        BadInput{"option_without_value", {"--report"}, {}, 2, "option --report needs a value"},
        BadInput{"too_few_points", {"--points", "1"}, {}, 2, "--points needs a whole number from 2"},
        BadInput{"points_not_a_number", {"--points=many"}, {}, 2, "not 'many'"},
        BadInput{"two_files", {"a.rmz", "b.rmz"}, {}, 2, "more than one impulse file"},
        // Hostile input: every case ends at once, in bounded memory, with status 1.
        BadInput{"response_overflows",
                 {"--svg", "p.svg", "o.rmz"},
                 {{"o.rmz", "1e308 1e308"}},
                 1,
                 "o.rmz: response not finite"},
        BadInput{"number_beyond_double", {"o.rmz"}, {{"o.rmz", "1e309 1e309"}}, 1, "coefficient 1 is not a number"},
        BadInput{"grid_beyond_firdesign",
                 {"--report", "g.out", "example1.rmz"},
                 {{"g.out", edited("example1.out", "Grid = 16", "Grid = 20000000")}, {"example1.rmz", "@example1.rmz"}},
                 1,
                 "g.out: Grid = 20000000: a grid of more than 1056 points"},
        BadInput{
            "grid_beyond_int",
            {"--report", "g.out", "example1.rmz"},
            {{"g.out", edited("example1.out", "Grid = 16", "Grid = 200000000000")}, {"example1.rmz", "@example1.rmz"}},
            1,
            "g.out: Grid = 200000000000: a grid of more than 1056 points"},
        BadInput{"grid_in_exponent_form",
                 {"--report", "g.out", "example1.rmz"},
                 {{"g.out", edited("example1.out", "Grid = 16", "Grid = 1e9")}, {"example1.rmz", "@example1.rmz"}},
                 1,
                 "Grid = 1000000000: a grid of more than 1056 points"},
        BadInput{"grid_not_whole",
                 {"--report", "g.out", "example1.rmz"},
                 {{"g.out", edited("example1.out", "Grid = 16", "Grid = 16.5")}, {"example1.rmz", "@example1.rmz"}},
                 1,
                 "the grid density \"16.5\" is not a whole number"},
        BadInput{"impulse_from_dev_zero", {"/dev/zero"}, {}, 1, "/dev/zero: larger than the limit of 1048576 bytes"},
        BadInput{"impulse_from_dev_urandom", {"/dev/urandom"}, {}, 1, "/dev/urandom: larger than the limit"},
        BadInput{"report_from_dev_zero",
                 {"--report", "/dev/zero", "example1.rmz"},
                 {{"example1.rmz", "@example1.rmz"}},
                 1,
                 "/dev/zero: larger than the limit of 1048576 bytes"},
        BadInput{"file_one_byte_too_large",
                 {"big.rmz"},
                 {{"big.rmz", std::string(1048577, ' ')}},
                 1,
                 "big.rmz: larger than the limit of 1048576 bytes"},
        BadInput{"too_many_coefficients",
                 {"many.rmz"},
                 {{"many.rmz", repeated("0.0\n", 4097)}},
                 1,
                 "many.rmz: more than 4096 coefficients"},
        BadInput{"report_length_too_large",
                 {"--report", "l.out", "example1.rmz"},
                 {{"l.out", edited("example1.out", "FILTER LENGTH = 24", "FILTER LENGTH = 99999999999")},
                  {"example1.rmz", "@example1.rmz"}},
                 1,
                 "a filter length of 99999999999, more than the 4096 read"},
        BadInput{"coefficient_index_huge",
                 {"--report", "h.out", "example1.rmz"},
                 {{"h.out", edited("example1.out", "H(  2) =", "H(99999999999) =")}, {"example1.rmz", "@example1.rmz"}},
                 1,
                 "coefficient H(99999999999) out of order"},
        BadInput{"upper_edge_beyond_half",
                 {"--report", "b.out", "example1.rmz"},
                 {{"b.out", edited("example1.out", "0.08000000     0.50000000", "0.08000000     1.00000000")},
                  {"example1.rmz", "@example1.rmz"}},
                 1,
                 "b.out: band 2: upper edge 1 is beyond 0.5: edges are in cycles per sample, 0 to 0.5"},
        BadInput{"upper_edge_a_million",
                 {"--svg", "p.svg", "--report", "b.out", "example1.rmz"},
                 {{"b.out", edited("example1.out", "0.08000000     0.50000000", "0.08000000     1000000.00000000")},
                  {"example1.rmz", "@example1.rmz"}},
                 1,
                 "band 2: upper edge 1000000 is beyond 0.5"},
        BadInput{"lower_edge_below_zero",
                 {"--report", "b.out", "example1.rmz"},
                 {{"b.out", edited("example1.out", "0.00000000     0.16000000", "-0.10000000     0.16000000")},
                  {"example1.rmz", "@example1.rmz"}},
                 1,
                 "band 1: lower edge -0.1 is below 0"},
        BadInput{"lower_edge_beyond_half",
                 {"--report", "b.out", "example1.rmz"},
                 {{"b.out", edited("example1.out", "0.00000000     0.16000000", "0.00000000     0.60000000")},
                  {"example1.rmz", "@example1.rmz"}},
                 1,
                 "band 2: lower edge 0.6 is beyond 0.5"},
        BadInput{"band_runs_downwards",
                 {"--report", "b.out", "example1.rmz"},
                 {{"b.out", edited("example1.out", "0.08000000     0.50000000", "0.08000000     0.12000000")},
                  {"example1.rmz", "@example1.rmz"}},
                 1,
                 "band 2: lower edge 0.16 is above the upper edge 0.12: a band runs upwards"},
        BadInput{"control_bytes_escaped",
                 {"c.rmz"},
                 {{"c.rmz", "0.1 0\x01\x1b[2J 0.1"}},
                 1,
                 "coefficient 2 is not a number: \"0\\x01\\x1B[2J\""},
        BadInput{"long_word_shortened",
                 {"c.rmz"},
                 {{"c.rmz", "0.1 " + std::string(5000, 'x')}},
                 1,
                 "is not a number: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"..."},
        BadInput{"file_of_zeros_is_not_the_report",
                 {"--report", "example1.out", "z.rmz"},
                 {{"example1.out", "@example1.out"}, {"z.rmz", repeated("0.000000\n", 24)}},
                 1,
                 "z.rmz: does not match report example1.out: coefficient 1 is 0.000000 in the file"},
        BadInput{"two_decimals_are_not_the_report",
                 {"--report", "example1.out", "t.rmz"},
                 {{"example1.out", "@example1.out"},
                  {"t.rmz",
                   "0.00\n0.01\n0.01\n0.00\n-0.02\n-0.03\n-0.04\n-0.01\n0.04\n0.12\n0.19\n0.23\n"
                   "0.23\n0.19\n0.12\n0.04\n-0.01\n-0.04\n-0.03\n-0.02\n0.00\n0.01\n0.01\n0.00\n"}},
                 1,
                 "t.rmz: does not match report example1.out: coefficient 1 is 0.00 in the file"},
        BadInput{"picture_onto_the_impulse_file",
                 {"--svg", "./example1.rmz", "example1.rmz"},
                 {{"example1.rmz", "@example1.rmz"}},
                 1,
                 "./example1.rmz: is the impulse file example1.rmz: refused, an input is never overwritten"},
        BadInput{"table_onto_the_report",
                 {"--report", "example1.out", "--csv", "./example1.out", "example1.rmz"},
                 {{"example1.rmz", "@example1.rmz"}, {"example1.out", "@example1.out"}},
                 1,
                 "is the report example1.out: refused, an input is never overwritten"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
