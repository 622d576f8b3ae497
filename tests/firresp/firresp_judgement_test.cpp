// firresp's verdicts on real and altered designs, its JSON and CSV against an independent
// evaluation of the response, and the faults that only show around the run (links, a full disk).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/firresp/firresp_runner.h"
#include "tests/support/small_file_system.h"

namespace {

using firresptest::Outcome;
using firresptest::run_firresp;
using Json = nlohmann::json;

// A design typed into firdesign: its report (standard output) and its impulse.rmz.
struct Design {
  std::string report, rmz;
};

Design design(const std::string& keyboard_reply) {
  const firtest::RunResult r = firtest::run_program("5\n" + keyboard_reply);
  EXPECT_EQ(r.status, 0) << r.out;
  return {r.out, r.file("impulse.rmz")};
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << "no " << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

std::string replaced_all(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
  return s;
}

// A report as firdesign lays it out, for designs it cannot be asked for (all gains 0, an exact
// all-pass): length, the half response, one band row each.
std::string report_text(int length, const std::vector<std::string>& half, const std::string& lower,
                        const std::string& upper, const std::string& desired, const std::string& weight,
                        const std::string& deviation) {
  std::string s =
      "Grid = 16\n                        BANDPASS FILTER\n              FILTER LENGTH = " + std::to_string(length) +
      "\n";
  for (size_t j = 0; j < half.size(); ++j) {
    s += "                   H(" + std::to_string(j + 1) + ") = " + half[j] + " = H(" +
         std::to_string(length - static_cast<int>(j)) + ")\n";
  }
  s += " LOWER BAND EDGE" + lower + "\n UPPER BAND EDGE" + upper + "\n DESIRED VALUE  " + desired +
       "\n WEIGHTING      " + weight + "\n DEVIATION      " + deviation + "\n";
  return s;
}

struct VerdictCase {
  const char* name;
  std::function<Design()> make;
  const char* file_verdict;
  const char* report_verdict;
  const char* text;  // expected in the text output ("" for none)
};

Design example(int n) {
  return {firtest::test_data("example" + std::to_string(n) + ".out"),
          firtest::test_data("example" + std::to_string(n) + ".rmz")};
}

// Example 1 with H(12) and its mirror raised by 1e-3: six decimals in the file, two significant
// digits in the report. The file's filter is measurably worse; the report's digits are too few.
Design example1_raised() {
  Design d = example(1);
  d.report = replaced(d.report, "H( 12) = 2.335460577e-01", "H( 12) = 2.3e-01");
  d.rmz = replaced_all(d.rmz, "0.233546", "0.234546");
  return d;
}

// A 127-tap lowpass whose stopband, at weight 100, reaches -123.6 dB: six decimals cannot hold it.
Design deep_stopband() { return design("127 1 2 16\n0 0.1 0.15 0.5\n1 1 0 100\n"); }

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

// Listings and failures name the case, not its bytes.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

TEST_P(Verdicts, OfTheFileAndOfTheReport) {
  const VerdictCase& c = GetParam();
  const Design d = c.make();
  auto setup = [&](const std::string& dir) {
    firtest::write_file(dir + "/d.out", d.report);
    firtest::write_file(dir + "/d.rmz", d.rmz);
  };
  const Outcome j = run_firresp({"--json", "--report", "d.out", "d.rmz"}, setup);
  ASSERT_EQ(j.status, 0) << j.err;
  const Json o = Json::parse(j.out);
  EXPECT_EQ(o["verdict"], c.file_verdict) << j.out;
  EXPECT_EQ(o["file"]["verdict"], c.file_verdict);
  EXPECT_EQ(o["report"]["verdict"], c.report_verdict) << j.out;
  const Outcome t = run_firresp({"--report", "d.out", "d.rmz"}, setup);
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find(c.text), std::string::npos) << t.out;
}

INSTANTIATE_TEST_SUITE_P(
    Designs, Verdicts,
    ::testing::Values(
        VerdictCase{"example1", [] { return example(1); }, "optimal", "optimal",
                    " verdict: equiripple, optimal for this length and these bands\n"},
        VerdictCase{"example1_pair_raised", example1_raised, "not-equiripple", "undecided",
                    " verdict: NOT EQUIRIPPLE: only 1 of 13 alternating points"},
        VerdictCase{"deep_stopband", deep_stopband, "undecided", "optimal",
                    " rounding: the file's six decimals limit band 2 to -101.2 dB; the report's coefficients reach"},
        VerdictCase{"all_gains_zero",
                    [] {
                      return Design{report_text(5, {"0.000000000e+00", "0.000000000e+00", "0.000000000e+00"},
                                                "     0.00000000     0.30000000", "     0.20000000     0.50000000",
                                                "     0.00000000     0.00000000", "     1.00000000     1.00000000",
                                                "     0.00000000     0.00000000"),
                                    "0.000000\n0.000000\n0.000000\n0.000000\n0.000000\n"};
                    },
                    "exact", "exact", " verdict: exact: the weighted error is zero in every band\n"},
        VerdictCase{"exact_all_pass",
                    [] {
                      return Design{
                          report_text(5, {"0.000000000e+00", "0.000000000e+00", "1.000000000e+00"}, "     0.00000000",
                                      "     0.50000000", "     1.00000000", "     1.00000000", "     0.00000000"),
                          "0.000000\n0.000000\n1.000000\n0.000000\n0.000000\n"};
                    },
                    "exact", "exact", "exact"},
        // A band of weight 0 asks for nothing: firdesign prints its deviation as inf.
        VerdictCase{"weight_zero_band", [] { return design("24 1 3 16\n0 0.08 0.1 0.14 0.16 0.5\n1 1 0.5 0 0 1\n"); },
                    "optimal", "optimal", "inf"},
        VerdictCase{"negative_weight",
                    [] {
                      Design d = example(1);
                      d.report = replaced(d.report, " WEIGHTING           1.00000000     1.00000000",
                                          " WEIGHTING           1.00000000    -1.00000000");
                      return d;
                    },
                    "not-minimax", "not-minimax", "not a minimax problem: band 2 has the negative weight -1"},
        VerdictCase{"overlapping_bands",
                    [] {
                      Design d = example(1);
                      d.report = replaced(d.report, "0.00000000     0.16000000", "0.00000000     0.05000000");
                      return d;
                    },
                    "conflicting-bands", "conflicting-bands",
                    "conflicting bands: bands 1 and 2 share 0.05 to 0.08 and ask for different values there; no "
                    "filter of any length has a weighted error below 0.5"}),
    [](const auto& p) { return std::string(p.param.name); });

// The largest errors in --json against an independent dense evaluation of the file's response
// (direct transform, long double, 400001 points per band): the refined peaks may not read low,
// as plain sampling does near a band edge, nor high.
long double amplitude_ld(const std::vector<double>& h, bool anti, long double f) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const size_t n = h.size();
  const long double m = 0.5L * static_cast<long double>(n - 1);
  long double a = 0.0L;
  for (size_t k = 0; k < n; ++k) {
    const long double arg = 2.0L * pi * f * (m - static_cast<long double>(k));
    a += h[k] * (anti ? std::sin(arg) : std::cos(arg));
  }
  return a;
}

TEST(Json, LargestErrorsMatchADenseEvaluation) {
  for (int ex : {1, 2, 4}) {
    const Design d = example(ex);
    const Outcome r = run_firresp({"--json", "--report", "d.out", "d.rmz"}, [&](const std::string& dir) {
      firtest::write_file(dir + "/d.out", d.report);
      firtest::write_file(dir + "/d.rmz", d.rmz);
    });
    ASSERT_EQ(r.status, 0) << r.err;
    const Json o = Json::parse(r.out);
    std::vector<double> h;
    std::istringstream in(d.rmz);
    for (double x; in >> x;) h.push_back(x);
    ASSERT_EQ(o["taps"], h.size());
    const bool anti = o["antisymmetric"];
    for (const Json& b : o["bands"]) {
      const double lo = b["lower"], hi = b["upper"], desired = b["desired"], weight = b["weight"];
      long double dense = 0.0L;
      for (int k = 0; k <= 400000; ++k) {
        const long double f = lo + (hi - lo) * k / 400000.0L;
        dense = std::max(dense, std::fabs(amplitude_ld(h, anti, f) - desired));
      }
      const double got = b["file"]["max_error"];
      EXPECT_NEAR(got, static_cast<double>(dense), 1e-9 * static_cast<double>(dense))
          << "example " << ex << " band " << lo << "-" << hi;
      EXPECT_NEAR(static_cast<double>(b["file"]["max_weighted_error"]), weight * got, 1e-12 * weight * got);
      EXPECT_EQ(b["deviation"].is_number(), true);
    }
  }
}

TEST(Json, WithoutReportNothingIsJudged) {
  const Outcome r = run_firresp({"--json", "d.rmz"}, [](const std::string& dir) {
    firtest::write_file(dir + "/d.rmz", firtest::test_data("example3.rmz"));
  });
  ASSERT_EQ(r.status, 0) << r.err;
  const Json o = Json::parse(r.out);
  EXPECT_TRUE(o["verdict"].is_null());
  EXPECT_TRUE(o["report"].is_null());
  EXPECT_EQ(o["taps"], 32);
  EXPECT_EQ(o["symmetry_case"], 4);
  EXPECT_EQ(o["bands"].size(), 0u);
}

// The table: one row per evaluation point, the weighted error only inside a band, and the
// amplitude that of the file's coefficients.
TEST(Csv, FileFilterOnTheEvaluationPoints) {
  const Design d = example(1);
  const Outcome r =
      run_firresp({"--report", "d.out", "--points", "101", "--csv", "t.csv", "d.rmz"}, [&](const std::string& dir) {
        firtest::write_file(dir + "/d.out", d.report);
        firtest::write_file(dir + "/d.rmz", d.rmz);
      });
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.file("t.csv"));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "frequency,amplitude,db,weighted_error");
  std::vector<double> h;
  std::istringstream taps(d.rmz);
  for (double x; taps >> x;) h.push_back(x);
  int rows = 0, outside = 0, grid_points = 0;
  double last = -1.0;
  while (std::getline(in, line)) {
    ++rows;
    double f, a, db;
    char rest[64] = "";
    ASSERT_GE(std::sscanf(line.c_str(), "%lf,%lf,%lf,%63s", &f, &a, &db, rest), 3) << line;
    EXPECT_GT(f, last) << "frequencies rise";
    last = f;
    EXPECT_NEAR(a, static_cast<double>(amplitude_ld(h, false, f)), 1e-13) << line;
    if (a == 0.0) {
      EXPECT_TRUE(std::isinf(db) && db < 0.0) << "an exact zero is -inf dB: " << line;  // f = 0.5 in case 2
    } else {
      EXPECT_NEAR(db, 20.0 * std::log10(std::fabs(a)), 1e-9) << line;
    }
    const bool in_band = (f >= 0.0 && f <= 0.08) || (f >= 0.16 && f <= 0.5);
    EXPECT_EQ(line.back() != ',', in_band) << line;
    if (!in_band) ++outside;
    if (in_band) {
      EXPECT_NEAR(std::atof(rest), a - (f <= 0.08 ? 1.0 : 0.0), 1e-15) << line;
    }
    grid_points += std::fabs(f - 0.16) < 1e-12;
  }
  EXPECT_GT(rows, 101 + 161 - 20) << "the 101 points and the design grid's 161";
  EXPECT_GT(outside, 0);
  EXPECT_EQ(grid_points, 1);
}

// Reports as firdesign really writes them: CR-only line ends, and band columns that run together
// once a value fills its 15 characters.
TEST(ReportReading, CrOnlyLinesAndColumnsRunTogether) {
  const std::string cr = replaced_all(firtest::test_data("example1.out"), "\n", "\r");
  const Outcome a = run_firresp({"--report", "cr.out", "d.rmz"}, [&](const std::string& dir) {
    firtest::write_file(dir + "/cr.out", cr);
    firtest::write_file(dir + "/d.rmz", firtest::test_data("example1.rmz"));
  });
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_NE(a.out.find(" verdict: equiripple, optimal"), std::string::npos) << a.out;

  // Weights of 100000 written by %15.8f: "100000.00000000100000.00000000".
  const std::string heavy =
      replaced(firtest::test_data("example1.out"), " WEIGHTING           1.00000000     1.00000000",
               " WEIGHTING      100000.00000000100000.00000000");
  const Outcome b = run_firresp({"--json", "--report", "w.out", "d.rmz"}, [&](const std::string& dir) {
    firtest::write_file(dir + "/w.out", heavy);
    firtest::write_file(dir + "/d.rmz", firtest::test_data("example1.rmz"));
  });
  ASSERT_EQ(b.status, 0) << b.err;
  const Json o = Json::parse(b.out);
  ASSERT_EQ(o["bands"].size(), 2u);
  EXPECT_EQ(o["bands"][0]["weight"], 100000.0);
  EXPECT_EQ(o["bands"][1]["weight"], 100000.0);
}

// An output that names an input through an absolute path or a link is refused, and the input
// is left as it was.
TEST(Outputs, NeverReplaceAnInput) {
  for (const std::string how : {"absolute", "link", "hard link"}) {
    firtest::TempDir temp;
    const std::string dir = temp.path();
    firtest::write_file(dir + "/d.out", firtest::test_data("example1.out"));
    firtest::write_file(dir + "/d.rmz", firtest::test_data("example1.rmz"));
    std::string target;
    if (how == "absolute") target = dir + "/d.rmz";
    if (how == "link") {
      target = dir + "/l.svg";
      ASSERT_EQ(symlink((dir + "/d.out").c_str(), target.c_str()), 0);
    }
    if (how == "hard link") {
      target = dir + "/h.svg";
      ASSERT_EQ(link((dir + "/d.rmz").c_str(), target.c_str()), 0);
    }
    const std::string cmd = "cd '" + dir + "' && '" + FIRRESP_PATH + "' --report d.out --svg '" + target +
                            "' d.rmz >out.txt 2>err.txt; echo $? >status.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(firtest::read_file(dir + "/status.txt"), "1\n") << how;
    EXPECT_NE(firtest::read_file(dir + "/err.txt").find("refused, an input is never overwritten"), std::string::npos)
        << how << ": " << firtest::read_file(dir + "/err.txt");
    EXPECT_EQ(firtest::read_file(dir + "/d.rmz"), firtest::test_data("example1.rmz")) << how;
    EXPECT_EQ(firtest::read_file(dir + "/d.out"), firtest::test_data("example1.out")) << how;
  }
}

// Standard output that cannot be written loses the analysis: that is an error, not status 0.
TEST(Outputs, UnwritableStandardOutputIsAnError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  firtest::TempDir dir;
  firtest::write_file(dir.path() + "/d.rmz", firtest::test_data("example1.rmz"));
  for (const std::string redirect : {">/dev/full", ">&-"}) {
    const std::string cmd =
        "cd '" + dir.path() + "' && '" + FIRRESP_PATH + "' d.rmz " + redirect + " 2>err.txt; echo $? >status.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(firtest::read_file(dir.path() + "/status.txt"), "1\n") << redirect;
    const std::string err = firtest::read_file(dir.path() + "/err.txt");
    EXPECT_EQ(err.rfind("firresp: standard output: cannot write: ", 0), 0u) << redirect << ": " << err;
  }
}

// On a full disk a picture or table cannot be written: the run fails with status 1 and one line
// naming it, the file from before stays whole, and no temporary file is left beside it. The
// disk is filled so that the new file (tens of kilobytes) would not fit even in the block the
// old one frees.
TEST(Outputs, FullDiskKeepsThePreviousFile) {
  firtest::TempDir dir;
  firtest::SmallFileSystem fs(dir.path());
  if (!fs.mounted()) GTEST_SKIP() << "cannot mount a loop file system here (needs root and loop devices)";
  const std::string old = "a previous output\n";
  struct Case {
    const char* option;
    const char* name;
    const char* what;
  };
  for (const Case& c : {Case{"--svg", "p.svg", "picture"}, Case{"--csv", "t.csv", "table"}}) {
    SCOPED_TRACE(c.option);
    const std::string path = fs.path() + "/" + c.name;
    firtest::write_file(path, old);
    fs.fill();
    const Outcome r = run_firresp({"--report", "d.out", c.option, path, "d.rmz"}, [](const std::string& d) {
      firtest::write_file(d + "/d.out", firtest::test_data("example2.out"));
      firtest::write_file(d + "/d.rmz", firtest::test_data("example2.rmz"));
    });
    firresptest::expect_one_line_error(r, 1, path + ": cannot write the " + c.what + ": No space left on device");
    EXPECT_EQ(firtest::read_file(path), old);
    EXPECT_EQ(fs.names(), (std::vector<std::string>{"fill", "lost+found", c.name}));
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(unlink((fs.path() + "/fill").c_str()), 0);
  }
}

}  // namespace
