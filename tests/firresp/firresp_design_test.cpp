// firresp on designs that firopt wrote as JSON: the full-precision coefficients judged against
// the design's own bands and grid, checked against the independent optimality check; tampered
// coefficients; and hostile JSON files, each refused with one line naming the file and status 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/firresp/firresp_runner.h"
#include "tests/support/optimality.h"

namespace {

using firresptest::expect_one_line_error;
using firresptest::Outcome;
using firresptest::run_firresp;
using Json = nlohmann::json;

// firopt's --format json for these options, as it wrote it.
std::string firopt_json(const std::vector<std::string>& options) {
  std::vector<std::string> args = options;
  args.insert(args.end(), {"--format", "json"});
  const firtest::RunResult r = firtest::run_program("", {}, 60.0, FIROPT_PATH, args);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

Outcome firresp_on(const std::string& design_text, std::vector<std::string> args = {}) {
  args.insert(args.end(), {"--design", "d.json"});
  return run_firresp(args, [&](const std::string& dir) { firtest::write_file(dir + "/d.json", design_text); });
}

// The engine's parameters of a firopt design, for the independent check: the edges divided by
// the sampling rate as firopt divides them.
fir::Requirements requirements_of(const Json& d) {
  const std::string type = d["type"];
  const double fs = d["fs"].is_null() ? 0.0 : d["fs"].get<double>();
  fir::Requirements s;
  s.taps = d["taps"];
  s.type = type == "bandpass"         ? fir::FilterType::kBandpass
           : type == "differentiator" ? fir::FilterType::kDifferentiator
                                      : fir::FilterType::kHilbert;
  s.grid_density = d["grid_density"];
  for (const Json& b : d["bands"]) {
    const double lower = b["lower"], upper = b["upper"];
    s.bands.push_back({fs > 0.0 ? lower / fs : lower, fs > 0.0 ? upper / fs : upper, b["value"], b["weight"]});
  }
  return s;
}

// The independent certificate of optimality, trusting nothing of firresp or the engine but the
// design's deviation and extremal frequencies (de la Vallee Poussin, amplitude in long double):
// the weighted error alternates in sign at the nfcns + 1 extremal frequencies with |E| = dev, and
// nowhere on the checker's own grid does |E| exceed dev; both within 1e-6 of dev. A design
// optimal on its grid (extremal frequencies on grid points) and one optimal on the bands
// themselves (extremal frequencies between them) both meet it; the optimum on the grid and
// those points then has the deviation dev.
::testing::AssertionResult AlternatesAtItsExtremals(const Json& d) {
  const std::vector<double> taps = d["coefficients"];
  const std::string type = d["type"];
  const bool anti = type != "bandpass";
  const int n = d["taps"];
  const size_t needed = static_cast<size_t>(n / 2 + (n % 2 == 1 && !anti ? 1 : 0) + 1);
  const double dev = d["deviation"];
  const double fs = d["fs"].is_null() ? 1.0 : d["fs"].get<double>();
  const double tol = 1e-6 * dev;
  std::vector<double> f = d["extremal_frequencies"];
  if (f.size() != needed) {
    return ::testing::AssertionFailure() << f.size() << " extremal frequencies, " << needed << " needed";
  }
  int last_sign = 0;
  for (double x : f) {
    x = d["fs"].is_null() ? x : x / fs;
    const Json* band = nullptr;
    for (const Json& b : d["bands"]) {
      const double lo = b["lower"].get<double>() / fs, hi = b["upper"].get<double>() / fs;
      if (band == nullptr && x >= lo && x <= hi) band = &b;
    }
    if (band == nullptr) return ::testing::AssertionFailure() << "extremal frequency " << x << " in no band";
    const double value = (*band)["value"], weight = (*band)["weight"];
    long double desired = value, w = weight;
    if (type == "differentiator") {
      desired = value * static_cast<long double>(x);
      if (value >= 1e-4) w = weight / static_cast<long double>(x);
    }
    const long double e = w * (firtest::zero_phase_amplitude(taps, anti, x) - desired);
    const int sign = e > 0 ? 1 : -1;
    if (std::fabs(std::fabs(static_cast<double>(e)) - dev) > tol || sign == last_sign) {
      return ::testing::AssertionFailure()
             << "at the extremal frequency " << x << " the weighted error is " << static_cast<double>(e) << ", not "
             << (sign == last_sign ? "-" : "+") << "-" << dev << " alternating";
    }
    last_sign = sign;
  }
  const double grid_max = firtest::max_weighted_error(requirements_of(d), taps);
  if (grid_max > dev + tol) {
    return ::testing::AssertionFailure() << "largest weighted error on the grid " << grid_max << " exceeds dev " << dev;
  }
  return ::testing::AssertionSuccess();
}

constexpr double kLongLevel = 1e-4;

struct GenuineDesign {
  const char* name;
  std::vector<std::string> options;  // firopt's
  // How closely each band's largest weighted error meets the design's deviation, relative: on the
  // console's lengths to about 1e-12; on long designs the refined exchange levels its extrema to
  // a few 1e-6 or better (its own contract: 1e-3), so kLongLevel, which still shows any fault of
  // the evaluation (percents).
  double level = 1e-9;
};

void PrintTo(const GenuineDesign& d, std::ostream* os) { *os << d.name; }

class Genuine : public ::testing::TestWithParam<GenuineDesign> {};

// A design firopt completed is the equiripple optimum, to the rounding of doubles: the
// independent certificate says so, and firresp must say "optimal", with the largest weighted
// error on the points judged equal to the design's deviation in every band.
TEST_P(Genuine, IsOptimalAsTheIndependentCheckFinds) {
  const std::string text = firopt_json(GetParam().options);
  const Json d = Json::parse(text);
  const double dev = d["deviation"];
  ASSERT_TRUE(AlternatesAtItsExtremals(d));

  const Outcome j = firresp_on(text, {"--json"});
  ASSERT_EQ(j.status, 0) << j.err;
  EXPECT_EQ(j.err, "");
  const Json o = Json::parse(j.out);
  EXPECT_EQ(o["verdict"], "optimal") << j.out;
  EXPECT_EQ(o["design_file"], "d.json");
  EXPECT_TRUE(o["impulse_file"].is_null());
  EXPECT_TRUE(o["report"].is_null());
  EXPECT_EQ(o["taps"], d["taps"]);
  EXPECT_EQ(o["grid"]["density"], d["grid_density"]);
  ASSERT_EQ(o["bands"].size(), d["bands"].size());
  for (size_t b = 0; b < o["bands"].size(); ++b) {
    const Json& band = o["bands"][b];
    const double weight = band["weight"];
    const double measured = band["file"]["max_weighted_error_on_grid"].get<double>() / weight;
    EXPECT_NEAR(measured, dev / weight, GetParam().level * dev / weight) << "band " << b + 1;
    EXPECT_TRUE(band["report"].is_null());
  }

  const Outcome t = firresp_on(text);
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find("\n verdict: equiripple, optimal for this length and these bands\n"), std::string::npos)
      << t.out;
}

INSTANTIATE_TEST_SUITE_P(
    Firopt, Genuine,
    ::testing::Values(
        // The console's four examples, then a design whose edges are given in Hz.
        GenuineDesign{"lowpass_example1", {"--taps", "24", "--band", "0,0.08,1", "--band", "0.16,0.5,0"}},
        GenuineDesign{"bandpass_example2",
                      {"--taps", "32", "--band", "0,0.1,0,10", "--band", "0.2,0.35,1", "--band", "0.425,0.5,0,10"}},
        GenuineDesign{"differentiator_example3", {"--taps", "32", "--type", "differentiator", "--band", "0,0.5,1"}},
        GenuineDesign{"hilbert_example4", {"--taps", "20", "--type", "hilbert", "--band", "0.05,0.5,1"}},
        GenuineDesign{"lowpass_in_hz",
                      {"--taps", "63", "--fs", "48000", "--band", "0,4000,1", "--band", "6000,24000,0,10"}},
        // Beyond the console: a long lowpass, and more bands than a report holds.
        GenuineDesign{"lowpass_1023", {"--taps", "1023", "--band", "0,0.2,1", "--band", "0.2063,0.5,0,10"}, kLongLevel},
        GenuineDesign{
            "twelve_bands_127",
            {"--taps", "127",           "--band", "0,0.025,1",     "--band", "0.042,0.067,0", "--band", "0.084,0.109,1",
             "--band", "0.126,0.151,0", "--band", "0.168,0.193,1", "--band", "0.21,0.235,0",  "--band", "0.252,0.277,1",
             "--band", "0.294,0.319,0", "--band", "0.336,0.361,1", "--band", "0.378,0.403,0", "--band", "0.42,0.445,1",
             "--band", "0.462,0.5,0"}}),
    [](const auto& p) { return std::string(p.param.name); });

struct Tampering {
  const char* name;
  double raise;  // added to the centre pair of example 1's coefficients (h[11] and h[12])
};

void PrintTo(const Tampering& t, std::ostream* os) { *os << t.name; }

class Tampered : public ::testing::TestWithParam<Tampering> {};

// With nothing to allow for but the rounding of doubles, a change far below the six decimals of
// a coefficient file still shows: the error no longer alternates at its largest value. The
// independent check agrees that the changed filter is not equiripple.
TEST_P(Tampered, CoefficientPairMakesItNotOptimal) {
  Json d = Json::parse(firopt_json({"--taps", "24", "--band", "0,0.08,1", "--band", "0.16,0.5,0"}));
  for (const size_t k : {11u, 12u}) d["coefficients"][k] = d["coefficients"][k].get<double>() + GetParam().raise;
  EXPECT_FALSE(AlternatesAtItsExtremals(d));

  const Outcome r = firresp_on(d.dump(), {"--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json o = Json::parse(r.out);
  EXPECT_EQ(o["verdict"], "not-equiripple") << r.out;
  EXPECT_LT(o["file"]["reaching"], 13) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Example1, Tampered, ::testing::Values(Tampering{"by_1e_3", 1e-3}, Tampering{"by_1e_7", 1e-7}),
                         [](const auto& p) { return std::string(p.param.name); });

// "exact" is said only of a filter whose error is zero to rounding in every band's own units: a
// band's weight, however large, does not make a weighted error of 0.99 look like zero.
TEST(DesignFile, ExactOnlyWhereTheErrorIsZero) {
  struct Case {
    const char* name;
    std::vector<std::string> options;  // firopt's
    const char* verdict;
  };
  const std::vector<Case> cases = {
      {"stopband_of_weight_1e12",
       {"--taps", "auto", "--band", "0,0.1,1,ripple=0.1", "--band", "0.2,0.5,0,atten=240"},
       "optimal"},
      {"all_pass", {"--taps", "15", "--band", "0,0.5,1"}, "exact"},
      {"lowpass", {"--taps", "24", "--band", "0,0.08,1", "--band", "0.16,0.5,0"}, "optimal"},
  };
  for (const Case& c : cases) {
    const Outcome r = firresp_on(firopt_json(c.options), {"--json"});
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const Json o = Json::parse(r.out);
    EXPECT_EQ(o["verdict"], c.verdict) << c.name << ": " << o["file"].dump();
  }
}

// A pair raised by 5e-8 puts the largest error 1.6e-5 above the best alternating level: the text's ratio shows
// digits enough to differ from 1, and agrees with the ratio in --json to those digits.
TEST(DesignFile, NotEquirippleRatioShowsItsDifferenceFromOne) {
  Json d = Json::parse(firopt_json({"--taps", "24", "--band", "0,0.08,1", "--band", "0.16,0.5,0"}));
  for (const size_t k : {11u, 12u}) d["coefficients"][k] = d["coefficients"][k].get<double>() + 5e-8;
  const Outcome j = firresp_on(d.dump(), {"--json"});
  ASSERT_EQ(j.status, 0) << j.err;
  const Json o = Json::parse(j.out);
  ASSERT_EQ(o["verdict"], "not-equiripple") << j.out;
  const double ratio = o["file"]["ratio"];
  ASSERT_GT(ratio, 1.0);
  ASSERT_LT(ratio, 1.00005) << "the case must be one whose ratio rounds to 1 at five digits";
  const Outcome t = firresp_on(d.dump());
  ASSERT_EQ(t.status, 0) << t.err;
  const std::string before = "alternating points reach the largest error, which is ";
  const size_t at = t.out.find(before);
  ASSERT_NE(at, std::string::npos) << t.out;
  const std::string printed =
      t.out.substr(at + before.size(), t.out.find(' ', at + before.size()) - at - before.size());
  const double shown = std::stod(printed);
  EXPECT_NE(shown, 1.0) << "printed " << printed << " for the ratio " << ratio;
  EXPECT_LE(std::fabs(shown - ratio), 0.5 * std::fabs(ratio - 1.0)) << "printed " << printed << " for " << ratio;
}

// A design at the floor of double rounding (status 3 from firopt) and a Hilbert transformer
// designed folded about 0.25 are read, and the exchange line says how each ended.
TEST(DesignFile, FloorAndFoldedDesignsAreRead) {
  struct Case {
    std::vector<std::string> options;
    int firopt_status;
    const char* exchange;
  };
  const std::vector<Case> cases = {
      {{"--taps", "127", "--band", "0,0.1,1", "--band", "0.3,0.5,0"}, 3, "at the floor of double rounding"},
      {{"--taps", "63", "--type", "hilbert", "--band", "0.02,0.48,1"}, 0, "converged"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--format", "json"});
    const firtest::RunResult d = firtest::run_program("", {}, 60.0, FIROPT_PATH, args);
    ASSERT_EQ(d.status, c.firopt_status) << d.err;
    const Outcome r = firresp_on(d.out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("exchange             ")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.exchange), std::string::npos) << r.out;
  }
}

// firopt's longest: a 4095-tap lowpass, designed once for the tests below (it takes seconds).
const std::string& design_4095() {
  static const std::string text = firopt_json({"--taps", "4095", "--band", "0,0.2,1", "--band", "0.202,0.5,0,10"});
  return text;
}

// The longest design firopt writes is judged optimal, the largest weighted error of each band on
// the points judged equal to the design's deviation. (The independent check of the whole table
// of long designs runs in firopt's tests; here the 1023-tap design above meets it.)
TEST(LongDesign, Of4095TapsIsOptimal) {
  const Json d = Json::parse(design_4095());
  ASSERT_EQ(d["taps"], 4095);
  const double dev = d["deviation"];
  const Outcome r = firresp_on(design_4095(), {"--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Json o = Json::parse(r.out);
  EXPECT_EQ(o["verdict"], "optimal") << o["file"].dump();
  EXPECT_EQ(o["file"]["required_alternations"], 2049);
  EXPECT_EQ(o["file"]["reaching"], 2049);
  for (size_t b = 0; b < 2; ++b) {
    const double weight = o["bands"][b]["weight"];
    const double measured = o["bands"][b]["file"]["max_weighted_error_on_grid"].get<double>() / weight;
    EXPECT_NEAR(measured, dev / weight, kLongLevel * dev / weight) << "band " << b + 1;
  }
}

// A pair of the long design moved by 1e-8, about a fortieth of its weighted deviation in the
// stopband (weight 10, deviation 8.7e-7): the error no longer alternates at its largest value.
TEST(LongDesign, Of4095TapsTamperedIsNotOptimal) {
  Json d = Json::parse(design_4095());
  for (const size_t k : {1000u, 3094u}) d["coefficients"][k] = d["coefficients"][k].get<double>() + 1e-8;
  const Outcome r = firresp_on(d.dump(), {"--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json o = Json::parse(r.out);
  EXPECT_EQ(o["verdict"], "not-equiripple") << o["file"].dump();
  EXPECT_LT(o["file"]["reaching"], 2049);
}

// Thousands of bands at one frequency, as many as the file's size allows, all asking for 0 but
// the last: the bands that conflict are found (the first and the last), not left undecided.
TEST(ManyBands, AtOneFrequencyTheConflictIsFound) {
  Json d = Json::parse(R"({"taps": 5, "type": "bandpass", "grid_density": 16, "fs": null, "bands": [],
    "deviation": 0.1, "passes": 3, "stop": "converged", "warnings": [], "extremal_frequencies": [],
    "coefficients": [0.1, 0.2, 0.4, 0.2, 0.1]})");
  const Json zero = Json::parse(R"({"lower": 0.2, "upper": 0.2, "value": 0, "weight": 1})");
  for (int k = 0; k < 20000; ++k) d["bands"].push_back(zero);
  d["bands"].push_back(Json::parse(R"({"lower": 0.2, "upper": 0.3, "value": 1, "weight": 1})"));
  const Outcome r = firresp_on(d.dump());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" verdict: conflicting bands: bands 1 and 20001 share the frequency 0.2 "), std::string::npos)
      << r.out.substr(r.out.find(" verdict"));
}

// A small valid design, the base of the hostile files below.
Json base_design() {
  return Json::parse(R"({"taps": 5, "type": "bandpass", "grid_density": 16, "fs": null,
    "bands": [{"lower": 0.0, "upper": 0.1, "value": 1.0, "weight": 1.0, "deviation": 0.1},
              {"lower": 0.2, "upper": 0.5, "value": 0.0, "weight": 1.0, "deviation": 0.1}],
    "deviation": 0.1, "passes": 3, "stop": "converged", "warnings": [],
    "extremal_frequencies": [0.0, 0.1, 0.2, 0.5],
    "coefficients": [0.1, 0.2, 0.4, 0.2, 0.1]})");
}

TEST(DesignFile, BaseOfTheHostileFilesIsRead) {
  const Outcome r = firresp_on(base_design().dump());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// The base with something changed.
std::string with(const std::function<void(Json&)>& edit) {
  Json d = base_design();
  edit(d);
  return d.dump();
}

std::string repeated(const std::string& word, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; ++i) s += word;
  return s;
}

struct Hostile {
  Hostile(const char* name_, std::string content_, const char* message_, std::vector<std::string> args_ = {},
          int status_ = 1)
      : name(name_), content(std::move(content_)), message(message_), args(std::move(args_)), status(status_) {}
  const char* name;
  std::string content;            // d.json
  const char* message;            // expected in the one line on standard error
  std::vector<std::string> args;  // empty: --design d.json
  int status;
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class HostileDesign : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileDesign, OneLineNamingTheFile) {
  const Hostile& c = GetParam();
  const std::vector<std::string> args = c.args.empty() ? std::vector<std::string>{"--design", "d.json"} : c.args;
  const Outcome r = run_firresp(args, [&](const std::string& dir) { firtest::write_file(dir + "/d.json", c.content); });
  expect_one_line_error(r, c.status, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Json, HostileDesign,
    ::testing::Values(
        Hostile{"not_json", "{taps: 5}", "d.json: not JSON: parse error at line 1, column 3"},
        Hostile{"cut_short", base_design().dump().substr(0, 60), "d.json: not JSON: parse error"},
        Hostile{"not_utf8", "{\"type\": \"\xff\"}", "d.json: not JSON: parse error"},
        Hostile{"number_beyond_double", "{\"taps\": 5, \"deviation\": 1e400}", "d.json: not JSON: number overflow"},
        Hostile{"an_array", "[1, 2]", "d.json: not a firopt design: an array, not an object"},
        Hostile{"nested_a_million_deep", "{\"taps\": " + repeated("[", 1000000) + "}",
                "d.json: not a firopt design: nested deeper than a design is"},
        Hostile{"larger_than_the_limit", std::string(1048577, ' '), "d.json: larger than the limit of 1048576 bytes"},
        Hostile{"taps_missing", with([](Json& d) { d.erase("taps"); }), "d.json: \"taps\" is missing"},
        Hostile{"taps_a_string", with([](Json& d) { d["taps"] = "5"; }), "\"taps\" is a string, not a whole number"},
        Hostile{"taps_a_fraction", with([](Json& d) { d["taps"] = 5.5; }), "\"taps\" is a number with a fraction"},
        Hostile{"taps_beyond_the_limit", with([](Json& d) { d["taps"] = 4097; }),
                "\"taps\" is 4097: a design has 3 to 4096 taps here"},
        Hostile{"taps_beyond_64_bits", with([](Json& d) { d["taps"] = 18446744073709551615ull; }),
                "\"taps\" is 18446744073709551615: a design has 3 to 4096"},
        Hostile{"coefficients_fewer_than_taps", with([](Json& d) { d["taps"] = 7; }),
                "\"coefficients\" holds 5 values for 7 taps"},
        Hostile{"coefficients_a_huge_array", with([](Json& d) { d["coefficients"] = std::vector<int>(200000, 0); }),
                "\"coefficients\" holds 200000 values, more than its 5 taps"},
        Hostile{"coefficient_a_string", with([](Json& d) { d["coefficients"][2] = "0.4"; }),
                "\"coefficients\"[2] is a string, not a number"},
        Hostile{"coefficient_null", with([](Json& d) { d["coefficients"][0] = nullptr; }),
                "\"coefficients\"[0] is null, not a number"},
        Hostile{"coefficients_not_linear_phase", with([](Json& d) { d["coefficients"][0] = 0.3; }),
                "d.json: not a linear-phase response: coefficients 1 and 5"},
        Hostile{"symmetric_hilbert", with([](Json& d) {
                  d["type"] = "hilbert";
                  d["extremal_frequencies"] = Json::array();
                }),
                "the coefficients are symmetric, but a Hilbert transformer's are antisymmetric"},
        Hostile{"response_overflows", with([](Json& d) {
                  d["coefficients"] = {1e308, 1e308, 1e308, 1e308, 1e308};
                }),
                "d.json: response not finite"},
        Hostile{"type_unknown", with([](Json& d) { d["type"] = "lowpass"; }),
                "\"type\" is \"lowpass\", not bandpass, differentiator or hilbert"},
        Hostile{"grid_density_zero", with([](Json& d) { d["grid_density"] = 0; }),
                "\"grid_density\" is 0: firopt's grid density runs from 1 to 1024"},
        Hostile{"grid_density_beyond_firopt", with([](Json& d) { d["grid_density"] = 100000000; }),
                "\"grid_density\" is 100000000: firopt's grid density runs from 1 to 1024"},
        // Bands as firopt writes them ascend and may only touch.
        Hostile{"bands_overlap", with([](Json& d) { d["bands"][1]["lower"] = 0.05; }),
                "d.json: band 2: lower edge 0.05 is below the upper edge 0.1 of band 1: firopt's bands ascend and "
                "may only touch"},
        Hostile{"bands_descend", with([](Json& d) {
                  const Json first = d["bands"][0];
                  d["bands"][0] = d["bands"][1];
                  d["bands"][1] = first;
                }),
                "band 2: lower edge 0 is below the upper edge 0.5 of band 1"},
        Hostile{"bands_overlap_in_hz", with([](Json& d) {
                  d["fs"] = 48000;
                  d["bands"][0]["upper"] = 9600;
                  d["bands"][1]["lower"] = 4800;
                  d["bands"][1]["upper"] = 24000;
                }),
                "band 2: lower edge 4800 is below the upper edge 9600 of band 1"},
        Hostile{"fs_zero", with([](Json& d) { d["fs"] = 0; }), "\"fs\" is 0: a sampling rate is above 0"},
        Hostile{"fs_a_string", with([](Json& d) { d["fs"] = "48000"; }), "\"fs\" is a string, not a number"},
        Hostile{"bands_missing", with([](Json& d) { d.erase("bands"); }), "\"bands\" is missing"},
        Hostile{"bands_an_object", with([](Json& d) { d["bands"] = Json::object(); }),
                "\"bands\" is an object, not an array"},
        Hostile{"bands_empty", with([](Json& d) { d["bands"] = Json::array(); }), "\"bands\" is empty"},
        Hostile{"eleventh_band_overlaps", with([](Json& d) {
                  d["bands"][1]["upper"] = 0.2;
                  for (int k = 0; k < 8; ++k) d["bands"].push_back(d["bands"][1]);
                  d["bands"].push_back(Json::parse(R"({"lower": 0.1, "upper": 0.5, "value": 0, "weight": 1})"));
                }),
                "band 11: lower edge 0.1 is below the upper edge 0.2 of band 10"},
        Hostile{"band_a_number", with([](Json& d) { d["bands"][0] = 1; }), "band 1: is a whole number, not an object"},
        Hostile{"band_weight_missing", with([](Json& d) { d["bands"][1].erase("weight"); }),
                "band 2: \"weight\" is missing"},
        Hostile{"band_value_true", with([](Json& d) { d["bands"][0]["value"] = true; }),
                "band 1: \"value\" is true or false, not a number"},
        Hostile{"upper_edge_beyond_half", with([](Json& d) { d["bands"][1]["upper"] = 1.0; }),
                "d.json: band 2: upper edge 1 is beyond 0.5: edges are in cycles per sample, 0 to 0.5"},
        Hostile{"upper_edge_a_million", with([](Json& d) { d["bands"][1]["upper"] = 1e6; }),
                "band 2: upper edge 1000000 is beyond 0.5"},
        Hostile{"upper_edge_beyond_half_the_rate", with([](Json& d) {
                  d["fs"] = 48000;
                  d["bands"][0]["upper"] = 4800;
                  d["bands"][1]["lower"] = 9600;
                  d["bands"][1]["upper"] = 30000;
                }),
                "band 2: upper edge 30000 is beyond 24000 Hz: edges are in Hz, 0 to half the sampling rate 48000"},
        Hostile{"edges_in_hz_without_a_rate", with([](Json& d) { d["bands"][1]["upper"] = 24000; }),
                "band 2: upper edge 24000 is beyond 0.5"},
        Hostile{"lower_edge_below_zero", with([](Json& d) { d["bands"][0]["lower"] = -0.1; }),
                "band 1: lower edge -0.1 is below 0"},
        Hostile{"band_runs_downwards", with([](Json& d) { d["bands"][1]["upper"] = 0.15; }),
                "band 2: lower edge 0.2 is above the upper edge 0.15: a band runs upwards"},
        // A shaped band's expressions, as firopt writes them: bad ones name the band.
        Hostile{"value_expression_unclosed", with([](Json& d) { d["bands"][0]["value"] = "sinc(f"; }),
                "d.json: band 1: \"value\" \"sinc(f\": missing parenthesis at character 7"},
        Hostile{"value_expression_unknown_function", with([](Json& d) { d["bands"][0]["value"] = "foo(f)"; }),
                "d.json: band 1: \"value\" \"foo(f)\": unknown function \"foo\" at character 1"},
        Hostile{"value_curve_not_finite", with([](Json& d) { d["bands"][0]["value"] = "1/f"; }),
                "d.json: band 1: \"value\" \"1/f\" is not finite at f = 0"},
        Hostile{"weight_curve_negative", with([](Json& d) { d["bands"][1]["weight"] = "f-0.3"; }),
                "d.json: band 2: \"weight\" \"f-0.3\" is negative at f = 0.2 (-0.1)"},
        Hostile{"weight_null_without_a_relative_target", with([](Json& d) { d["bands"][0]["weight"] = nullptr; }),
                "d.json: band 1: \"weight\" is null: only a ripple target"},
        Hostile{"relative_target_about_a_curve_through_zero", with([](Json& d) {
                  d["bands"][0]["value"] = "f-0.05";
                  d["bands"][0]["weight"] = nullptr;
                  d["bands"][0]["target"] = {{"ripple_db", 0.1}};
                  d["targets"] = {0.01, 0.01};
                }),
                "d.json: band 1: \"value\" \"f-0.05\" is 0 at f = 0.05: a ripple target about it is relative"},
        Hostile{"differentiator_value_curve", with([](Json& d) {
                  d["type"] = "differentiator";
                  d["bands"][0]["value"] = "f";
                }),
                "d.json: band 1: \"value\" \"f\": a differentiator's value is its slope, a number"},
        Hostile{"deviation_negative", with([](Json& d) { d["deviation"] = -0.1; }), "\"deviation\" is -0.1, below 0"},
        Hostile{"deviation_missing", with([](Json& d) { d.erase("deviation"); }), "\"deviation\" is missing"},
        Hostile{"stop_unknown", with([](Json& d) { d["stop"] = "maybe"; }),
                "\"stop\" is \"maybe\", not converged, floor, deviation fell or pass limit"},
        Hostile{"passes_negative", with([](Json& d) { d["passes"] = -1; }), "\"passes\" is -1"},
        Hostile{"extremal_frequencies_too_many",
                with([](Json& d) { d["extremal_frequencies"] = std::vector<double>(9, 0.1); }),
                "\"extremal_frequencies\" holds 9 values, more than the 4 of a length-5 filter"},
        Hostile{"extremal_frequency_a_string", with([](Json& d) { d["extremal_frequencies"][1] = "x"; }),
                "\"extremal_frequencies\"[1] is a string, not a number"},
        // How a design is given.
        Hostile{"design_as_the_impulse_file",
                base_design().dump(),
                "d.json: holds JSON, not coefficients: give a design from firopt with --design FILE",
                {"d.json"}},
        Hostile{"design_and_an_impulse_file",
                base_design().dump(),
                "--design brings its own coefficients",
                {"--design", "d.json", "x.rmz"},
                2},
        Hostile{"design_and_a_report",
                base_design().dump(),
                "--design brings its own bands: no --report with it",
                {"--design", "d.json", "--report", "r.out"},
                2},
        Hostile{"picture_onto_the_design",
                base_design().dump(),
                "./d.json: is the design d.json: refused, an input is never overwritten",
                {"--design", "d.json", "--svg", "./d.json"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
