// firopt with targets: the shortest length found by --taps auto meets every target and the
// length two shorter misses one, both judged here by an independent long-double evaluation of
// the coefficients firopt wrote; the targets in dB against hand-worked values; fixed-point
// coefficients that are the nearest multiples of the floating-point ones, in every format; and
// firopt's own judge against the long-double evaluation.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/refined.h"
#include "firopt/judge.h"
#include "tests/support/optimality.h"
#include "tests/support/run_program.h"
#include "tests/support/true_optimum.h"

namespace {

using Json = nlohmann::json;
using fir::FilterType;

firtest::RunResult firopt(const std::vector<std::string>& args) {
  return firtest::run_program("", {}, 120.0, FIROPT_PATH, args);
}

// A band as typed, with its target.
struct TargetBand {
  double lower, upper, value;  // edges in the row's units (Hz with fs)
  const char* key;             // "dev", "ripple" or "atten"
  double number;
};

struct TargetRow {
  const char* name;
  FilterType type;
  double fs;  // 0: cycles per sample
  std::vector<TargetBand> bands;
};

void PrintTo(const TargetRow& row, std::ostream* os) { *os << row.name; }

std::string number(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v;
  return s.str();
}

std::string type_word(FilterType t) {
  return t == FilterType::kBandpass ? "bandpass" : t == FilterType::kDifferentiator ? "differentiator" : "hilbert";
}

std::vector<std::string> args_of(const TargetRow& row, const std::string& taps) {
  std::vector<std::string> a = {"--taps", taps, "--type", type_word(row.type), "--format", "json"};
  if (row.fs != 0) a.insert(a.end(), {"--fs", number(row.fs)});
  for (const TargetBand& b : row.bands) {
    a.push_back("--band");
    a.push_back(number(b.lower) + "," + number(b.upper) + "," + number(b.value) + "," + b.key + "=" + number(b.number));
  }
  return a;
}

// The target of a band from the definitions, in long double: ripple R about V gives
// |V| (10^(R/20) - 1) / (10^(R/20) + 1), atten A gives G 10^(-A/20) with G the largest |VALUE|
// (a differentiator's: the largest |slope| x upper edge, in cycles per sample).
long double bound_of(const TargetRow& row, const TargetBand& b) {
  long double g = 0.0L;
  const long double scale = row.fs != 0 ? row.fs : 1.0L;
  for (const TargetBand& o : row.bands) {
    const long double reach = row.type == FilterType::kDifferentiator ? o.upper / scale : 1.0L;
    g = std::max(g, std::fabs(static_cast<long double>(o.value)) * reach);
  }
  if (g == 0.0L) g = 1.0L;
  const long double x = std::pow(10.0L, static_cast<long double>(b.number) / 20.0L);
  if (std::string(b.key) == "ripple") return std::fabs(static_cast<long double>(b.value)) * (x - 1.0L) / (x + 1.0L);
  if (std::string(b.key) == "atten") return g / x;
  return b.number;
}

bool relative(const TargetRow& row, const TargetBand& b) {
  return row.type == FilterType::kDifferentiator && b.value != 0.0;
}

// The largest error of `taps` in one band, from the long-double dense check of the test
// support: the band alone, weighted 1 (1 / slope for a relative bound, whose weight the check
// divides by f), so that its weighted error is the band's error in the target's units.
long double independent_error(const TargetRow& row, const TargetBand& b, const std::vector<double>& taps) {
  fir::Requirements s;
  s.taps = static_cast<int>(taps.size());
  s.type = row.type;
  s.grid_density = 16;
  const double scale = row.fs != 0 ? row.fs : 1.0;
  s.bands = {{b.lower / scale, b.upper / scale, b.value, relative(row, b) ? 1.0 / b.value : 1.0}};
  return firtest::true_max_error(s, taps);
}

// Every target met, or the first band missed with its figures.
::testing::AssertionResult MeetsEveryTarget(const TargetRow& row, const std::vector<double>& taps) {
  for (std::size_t i = 0; i < row.bands.size(); ++i) {
    const long double e = independent_error(row, row.bands[i], taps);
    const long double t = bound_of(row, row.bands[i]);
    if (!(e <= t)) {
      return ::testing::AssertionFailure()
             << taps.size() << " taps: band " << i + 1 << " reaches " << static_cast<double>(e)
             << " against its target " << static_cast<double>(t);
    }
  }
  return ::testing::AssertionSuccess() << taps.size() << " taps meet every target";
}

const std::vector<TargetRow> kTargetRows = {
    {"lowpass", FilterType::kBandpass, 0, {{0.0, 0.2, 1.0, "ripple", 0.5}, {0.25, 0.5, 0.0, "atten", 50}}},
    {"highpass_hz",
     FilterType::kBandpass,
     8000,
     {{0.0, 1000.0, 0.0, "atten", 60}, {1400.0, 4000.0, 1.0, "ripple", 0.2}}},
    {"bandpass",
     FilterType::kBandpass,
     0,
     {{0.0, 0.1, 0.0, "atten", 50}, {0.15, 0.3, 1.0, "ripple", 1}, {0.35, 0.5, 0.0, "atten", 50}}},
    {"bandstop",
     FilterType::kBandpass,
     0,
     {{0.0, 0.1, 1.0, "ripple", 0.5}, {0.15, 0.3, 0.0, "atten", 50}, {0.35, 0.5, 1.0, "ripple", 0.5}}},
    {"hilbert", FilterType::kHilbert, 0, {{0.05, 0.45, 1.0, "ripple", 0.1}}},
    {"differentiator_with_stopband",
     FilterType::kDifferentiator,
     0,
     {{0.0, 0.2, 1.0, "dev", 0.01}, {0.3, 0.5, 0.0, "atten", 40}}},
    {"differentiator_full_band", FilterType::kDifferentiator, 0, {{0.0, 0.45, 2.0, "dev", 0.002}}},
};

class AutoLength : public ::testing::TestWithParam<TargetRow> {};

TEST_P(AutoLength, MeetsEveryTargetAndTwoShorterMissesOne) {
  const TargetRow& row = GetParam();
  const firtest::RunResult run = firopt(args_of(row, "auto"));
  ASSERT_EQ(run.status, 0) << run.err;
  const Json j = Json::parse(run.out);
  const int n = j["taps"];
  const std::vector<double> taps = j["coefficients"];
  ASSERT_EQ(taps.size(), static_cast<std::size_t>(n));
  EXPECT_TRUE(MeetsEveryTarget(row, taps));

  // The length two shorter, designed as a fixed length: a target missed (status 4, still written).
  const firtest::RunResult shorter = firopt(args_of(row, std::to_string(n - 2)));
  EXPECT_EQ(shorter.status, 4) << shorter.err;
  const std::vector<double> shorter_taps = Json::parse(shorter.out)["coefficients"];
  EXPECT_FALSE(MeetsEveryTarget(row, shorter_taps));

  // The search designed both shorter lengths, where the parity allows them, and saw them miss.
  for (const int m : {n - 1, n - 2}) {
    const bool parity_searched = m % 2 == n % 2 || !j["other_parity_taps"].is_null();
    bool found = false;
    for (const Json& step : j["search"]) {
      if (step["taps"] == m) {
        found = true;
        EXPECT_FALSE(step["meets"].get<bool>()) << m << " taps";
      }
      if (step["taps"] == n) {
        EXPECT_TRUE(step["meets"].get<bool>());
      }
    }
    EXPECT_EQ(found, parity_searched) << m << " taps";
  }
  if (!j["other_parity_taps"].is_null()) {
    EXPECT_GT(j["other_parity_taps"].get<int>(), n);
  }

  // Achieved and margins as firopt reports them agree with the independent evaluation.
  ASSERT_EQ(j["achieved"].size(), row.bands.size());
  for (std::size_t i = 0; i < row.bands.size(); ++i) {
    const double achieved = j["achieved"][i];
    const long double e = independent_error(row, row.bands[i], taps);
    EXPECT_NEAR(achieved, static_cast<double>(e), 1e-9 * static_cast<double>(e)) << "band " << i + 1;
    EXPECT_DOUBLE_EQ(j["margin_db"][i].get<double>(), 20.0 * std::log10(j["targets"][i].get<double>() / achieved));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, AutoLength, ::testing::ValuesIn(kTargetRows),
                         [](const ::testing::TestParamInfo<TargetRow>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// Targets in dB, and the estimate, against values worked by hand.

struct Conversion {
  const char* name;
  std::vector<std::string> args;  // after --taps 15 --format json
  std::vector<double> targets;    // worked by hand
  std::vector<double> weights;    // 1 / T, or 1 / (T slope) for a relative bound
};

void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

const std::vector<Conversion> kConversions = {
    // 10^(0.1/20) = 1.0115794542598986: T = 0.0115794542598986 / 2.0115794542598986.
    // 10^(-80/20) = 1e-4, G = 1.
    {"ripple_tenth_db_atten_80",
     {"--band", "0,0.2,1,ripple=0.1", "--band", "0.3,0.5,0,atten=80"},
     {0.0057563991496219, 1e-4},
     {173.71971157797, 1e4}},
    // G = 2: T = 2 10^(-3) = 0.002; ripple about 2: 2 x 0.0287743683319973.
    {"gain_two",
     {"--band", "0,0.2,2,ripple=0.5", "--band", "0.3,0.5,0,atten=60"},
     {0.0575487366639946, 0.002},
     {17.376576063496, 500}},
    // Bands all of value 0: G = 1; 20 dB gives 0.1.
    {"all_zero", {"--band", "0,0.5,0,atten=20"}, {0.1}, {10}},
    // A differentiator of slope 4: dev is relative, the weight 1 / (0.01 x 4) = 25.
    {"differentiator_relative", {"--type", "differentiator", "--band", "0,0.4,4,dev=0.01"}, {0.01}, {25}},
    {"dev_absolute", {"--band", "0,0.2,1,dev=0.02", "--band", "0.3,0.5,0,dev=0.004"}, {0.02, 0.004}, {50, 250}},
};

class TargetConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(TargetConversion, TargetsAndWeights) {
  const Conversion& c = GetParam();
  std::vector<std::string> args = {"--taps", "15", "--format", "json"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const firtest::RunResult r = firopt(args);
  ASSERT_TRUE(r.status == 0 || r.status == 4) << r.status << " " << r.err;
  const Json j = Json::parse(r.out);
  ASSERT_EQ(j["targets"].size(), c.targets.size());
  for (std::size_t i = 0; i < c.targets.size(); ++i) {
    EXPECT_NEAR(j["targets"][i].get<double>(), c.targets[i], 1e-13 * c.targets[i]) << "band " << i + 1;
    EXPECT_NEAR(j["bands"][i]["weight"].get<double>(), c.weights[i], 1e-9 * c.weights[i]) << "band " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetConversion, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<Conversion>& i) { return std::string(i.param.name); });

struct EstimateCase {
  const char* name;
  std::vector<std::string> args;  // after --taps auto --format json
  int estimate;                   // 0: none applies
  int first;                      // the first length designed
};

void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }

const std::vector<EstimateCase> kEstimates = {
    // Df = 0.05, dp = 0.01, ds = 0.001: (50 - 13) / 0.73 + 1 = 51.68, so 52.
    {"two_bands", {"--band", "0,0.1,1,dev=0.01", "--band", "0.15,0.5,0,dev=0.001"}, 52, 52},
    // The narrowest of two gaps (0.05, not 0.1), the two smallest of three targets.
    {"three_bands",
     {"--band", "0,0.1,0,dev=0.001", "--band", "0.2,0.3,1,dev=0.01", "--band", "0.35,0.5,0,dev=0.1"},
     52,
     52},
    // One band: Df = 0.05, its distance to 0 (0.05 to 0.5 is nearer); dp = ds = 0.001:
    // (60 - 13) / 0.73 + 1 = 65.38, so 66.
    {"one_band", {"--type", "hilbert", "--band", "0.05,0.45,1,dev=0.001"}, 66, 66},
    // Odd lengths are zero at 0.5: the search starts at the estimate's even neighbour.
    {"one_band_to_half", {"--type", "hilbert", "--band", "0.05,0.5,1,dev=0.001"}, 66, 66},
    {"one_band_to_half_odd_estimate", {"--type", "hilbert", "--band", "0.05,0.5,1,dev=0.0011"}, 65, 66},
    // One band over everything: no transition, no estimate; the shortest even length first (odd
    // differentiators are zero at 0.5, where this one asks for 0.5).
    {"one_band_everywhere", {"--type", "differentiator", "--band", "0,0.5,1,dev=0.01"}, 0, 4},
    {"one_band_everywhere_odd", {"--band", "0,0.5,1,dev=0.01"}, 0, 3},
};

class Estimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(Estimate, FromTheNarrowestTransition) {
  const EstimateCase& c = GetParam();
  std::vector<std::string> args = {"--taps", "auto", "--format", "json"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const firtest::RunResult r = firopt(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out);
  if (c.estimate == 0) {
    EXPECT_TRUE(j["estimated_taps"].is_null()) << j["estimated_taps"];
  } else {
    EXPECT_EQ(j["estimated_taps"], c.estimate);
  }
  EXPECT_EQ(j["search"][0]["taps"], c.first);
}

INSTANTIATE_TEST_SUITE_P(Targets, Estimate, ::testing::ValuesIn(kEstimates),
                         [](const ::testing::TestParamInfo<EstimateCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// No length meets: status 4, nothing written, the closest design's errors in the message.

TEST(FiroptTargets, NoLengthMeetsThem) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      // The console's numerics stop at 128 taps, far short of 120 dB over a transition of 0.01.
      {{"--classic", "--band", "0,0.2,1,ripple=0.01", "--band", "0.21,0.5,0,atten=120"},
       "no length up to 128 meets the targets; the closest, 12"},
      // Every Hilbert transformer is zero at 0.
      {{"--type", "hilbert", "--band", "0,0.5,1,dev=0.1"}, "no length can meet the targets"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--taps", "auto", "--output", "taps.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const firtest::RunResult r = firopt(args);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.has_file("taps.txt"));
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// ---------------------------------------------------------------------------------------------
// Near and below double rounding: the filter that ships is what is judged and reported.

fir::Requirements lowpass_of(int taps) {
  fir::Requirements req;
  req.taps = taps;
  req.bands = {{0.0, 0.1, 1.0, 1.0}, {0.3, 0.5, 0.0, 1.0}};
  return req;
}

// Targets of 1e-12: a length is found and its own filter meets them.
TEST(FiroptDeep, AutoFindsALengthWhoseFilterMeetsTargetsOf1e12) {
  const firtest::RunResult r =
      firopt({"--taps", "auto", "--format", "json", "--band", "0,0.1,1,dev=1e-12", "--band", "0.3,0.5,0,dev=1e-12"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out);
  const std::vector<double> taps = j["coefficients"].get<std::vector<double>>();
  EXPECT_LE(firtest::true_max_error(lowpass_of(static_cast<int>(taps.size())), taps), 1e-12L) << taps.size() << " taps";
}

// Status 0 and "converged" where the filter shows its deviation; past the optimum's reach of
// doubles, status 3, "floor", the warning a user can act on, and the filter's own error as the
// deviation of every band.
TEST(FiroptDeep, FloorSaidAndTheFiltersOwnErrorReported) {
  struct Case {
    int taps;
    int status;
    const char* stop;
  };
  for (const Case& c : {Case{85, 0, "converged"}, Case{127, 3, "floor"}, Case{1001, 3, "floor"}}) {
    const firtest::RunResult r =
        firopt({"--taps", std::to_string(c.taps), "--format", "json", "--band", "0,0.1,1", "--band", "0.3,0.5,0"});
    ASSERT_EQ(r.status, c.status) << c.taps << " taps: " << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["stop"], c.stop) << c.taps;
    const std::vector<double> taps = j["coefficients"].get<std::vector<double>>();
    const double own = static_cast<double>(firtest::true_max_error(lowpass_of(c.taps), taps));
    const double dev = j["deviation"].get<double>();
    // Double rounding of the taps moves the error by at most 2^-53 sum |h|.
    double rounding = 0.0;
    for (const double t : taps) rounding += 0x1p-52 * std::fabs(t);
    EXPECT_NEAR(dev, own, 1e-3 * own + rounding) << c.taps << " taps";
    for (const Json& b : j["bands"]) EXPECT_EQ(b["deviation"].get<double>(), dev) << c.taps;
    if (c.status == 3) {
      const std::string warning = "firopt: warning: the optimum of " + std::to_string(c.taps) +
                                  " taps lies below what double precision resolves: the deviation ";
      EXPECT_EQ(r.err.rfind(warning, 0), 0u) << r.err;
      EXPECT_NE(r.err.find("fewer taps reach about the same: try fewer, or --taps auto with targets"),
                std::string::npos)
          << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

// A fixed length reports every band on stderr; met targets give status 0.
TEST(FiroptTargets, FixedLengthReportsEveryBand) {
  const firtest::RunResult r =
      firopt({"--taps", "41", "--band", "0,0.2,1,ripple=0.5", "--band", "0.25,0.5,0,atten=40"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.err);
  std::string first, second, extra;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_FALSE(std::getline(lines, extra)) << r.err;
  // A target in dB is reported in dB (the filter's figure, then the target), then the deviation
  // it stands for against its bound.
  EXPECT_EQ(first.rfind("firopt: band 1 (0 to 0.2): ripple ", 0), 0u) << first;
  EXPECT_NE(first.find(" dB (target 0.5 dB), dev "), std::string::npos) << first;
  EXPECT_NE(first.find(" (target 0.0287744), margin "), std::string::npos) << first;
  EXPECT_EQ(second.rfind("firopt: band 2 (0.25 to 0.5): attenuation ", 0), 0u) << second;
  EXPECT_NE(second.find(" dB (target 40 dB), dev "), std::string::npos) << second;
  EXPECT_NE(second.find(" (target 0.01), margin "), std::string::npos) << second;
  EXPECT_EQ(second.find("missed"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Fixed-point coefficients.

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::vector<std::string> kQuantizedLowpass = {"--taps",           "25",     "--band",
                                                    "0,0.2,1,ripple=1", "--band", "0.25,0.5,0,atten=40"};

class Quantize : public ::testing::TestWithParam<int> {};

// The integers times 2^-B are the nearest multiples of the coefficients, and text and CSV give
// the very integers of the JSON.
TEST_P(Quantize, NearestMultiplesInEveryFormat) {
  const int b = GetParam();
  std::vector<std::string> args = kQuantizedLowpass;
  args.insert(args.end(), {"--quantize", std::to_string(b)});
  std::vector<std::string> json_args = args;
  json_args.insert(json_args.end(), {"--format", "json"});
  const firtest::RunResult r = firopt(json_args);
  ASSERT_TRUE(r.status == 0 || r.status == 4) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ(j["frac_bits"], b);
  const std::vector<double> h = j["coefficients"];
  const std::vector<long long> k = j["quantized"];
  ASSERT_EQ(k.size(), h.size());
  const double unit = std::ldexp(1.0, -b);
  for (std::size_t i = 0; i < h.size(); ++i) {
    const double q = static_cast<double>(k[i]) * unit;
    EXPECT_LE(std::fabs(h[i] - q), unit / 2) << "h[" << i << "] = " << h[i] << ", k = " << k[i];
    // No other multiple is nearer.
    EXPECT_LE(std::fabs(h[i] - q), std::fabs(h[i] - (q + unit))) << i;
    EXPECT_LE(std::fabs(h[i] - q), std::fabs(h[i] - (q - unit))) << i;
  }
  // The quantized filter is the one judged.
  const std::vector<double> achieved = j["achieved"];
  std::vector<double> qtaps;
  for (const long long v : k) qtaps.push_back(static_cast<double>(v) * unit);
  const TargetRow row{
      "lowpass", FilterType::kBandpass, 0, {{0.0, 0.2, 1.0, "ripple", 1}, {0.25, 0.5, 0.0, "atten", 40}}};
  for (std::size_t i = 0; i < row.bands.size(); ++i) {
    const long double e = independent_error(row, row.bands[i], qtaps);
    EXPECT_NEAR(achieved[i], static_cast<double>(e), 1e-9 * static_cast<double>(e)) << "band " << i + 1;
  }

  const std::vector<std::string> text = lines_of(firopt(args).out);
  ASSERT_EQ(text.size(), k.size());
  std::vector<std::string> csv_args = args;
  csv_args.insert(csv_args.end(), {"--format", "csv"});
  const std::vector<std::string> csv = lines_of(firopt(csv_args).out);
  ASSERT_EQ(csv.size(), k.size() + 1);
  EXPECT_EQ(csv[0], "index,quantized");
  for (std::size_t i = 0; i < k.size(); ++i) {
    EXPECT_EQ(text[i], std::to_string(k[i]));
    EXPECT_EQ(csv[i + 1], std::to_string(i) + "," + std::to_string(k[i]));
  }
}

std::string compiler_in_path() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string d; std::getline(dirs, d, ':');) {
    for (const char* name : {"/c++", "/g++"}) {
      const std::string candidate = (d.empty() ? "." : d) + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return "";
}

// The C array compiles, holds the JSON's integers in the narrowest of int16_t and int32_t, and
// defines the fractional bits.
TEST_P(Quantize, CArrayCompilesToTheJsonIntegers) {
  const std::string cxx = compiler_in_path();
  if (cxx.empty()) GTEST_SKIP() << "no c++ or g++ in PATH: the C output is not compiled";
  const int b = GetParam();
  std::vector<std::string> args = kQuantizedLowpass;
  args.insert(args.end(), {"--quantize", std::to_string(b), "--format", "json"});
  const std::vector<long long> k = Json::parse(firopt(args).out)["quantized"];
  long long largest = 0;
  for (const long long v : k) largest = std::max(largest, v < 0 ? -v : v);
  const int width = largest <= 32767 ? 2 : 4;

  args.resize(args.size() - 2);
  args.insert(args.end(), {"--format", "c", "--name", "lowpass", "--output", "taps.h"});
  const firtest::RunResult r = firopt(args);
  ASSERT_TRUE(r.status == 0 || r.status == 4) << r.err;
  std::string check = "#include \"taps.h\"\n#include <stdio.h>\nstatic const long long expected[] = {\n";
  for (const long long v : k) check += "  " + std::to_string(v) + "LL,\n";
  check +=
      "};\n"
      "_Static_assert(sizeof lowpass[0] == " +
      std::to_string(width) +
      ", \"width\");\n"
      "_Static_assert(sizeof lowpass == sizeof expected / sizeof expected[0] * sizeof lowpass[0], \"length\");\n"
      "_Static_assert(LOWPASS_FRAC_BITS == " +
      std::to_string(b) +
      ", \"bits\");\n"
      "int main(void) {\n"
      "  int wrong = 0;\n"
      "  for (unsigned i = 0; i < sizeof expected / sizeof expected[0]; ++i)\n"
      "    if (lowpass[i] != expected[i]) { printf(\"element %u differs\\n\", i); ++wrong; }\n"
      "  return wrong == 0 ? 0 : 1;\n"
      "}\n";
  firtest::write_file(r.path("check.c"), check);
  // The header is C: compiled as C11 with the C++ compiler's C mode.
  const std::string command =
      "cd '" + r.dir->path() + "' && '" + cxx + "' -x c -std=c11 -Wall -Wextra -Werror -o check check.c && ./check";
  const int status = std::system(command.c_str());
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << r.file("taps.h");
}

INSTANTIATE_TEST_SUITE_P(Bits, Quantize, ::testing::Values(1, 8, 15, 20, 31),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param); });

TEST(FiroptQuantize, IntegerBeyondThirtyTwoBitsFails) {
  const firtest::RunResult r = firopt({"--taps", "25", "--quantize", "31", "--band", "0,0.5,2", "--output", "t.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(r.has_file("t.txt"));
  EXPECT_NE(r.err.find("beyond a 32-bit integer"), std::string::npos) << r.err;
}

// Met in floating point at 31 taps, but not with 10 fractional bits: the search steps on until
// the integers meet, and the lengths it passed miss once quantized.
TEST(FiroptQuantize, CoarseIntegersMakeTheSearchGoLonger) {
  const TargetRow row{
      "lowpass", FilterType::kBandpass, 0, {{0.0, 0.2, 1.0, "ripple", 1}, {0.25, 0.5, 0.0, "atten", 40}}};
  std::vector<std::string> args = args_of(row, "auto");
  const firtest::RunResult plain = firopt(args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const int unquantized = Json::parse(plain.out)["taps"];

  args.insert(args.end(), {"--quantize", "10"});
  const firtest::RunResult r = firopt(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out);
  const int n = j["taps"];
  EXPECT_EQ(j["unquantized_taps"], unquantized);
  EXPECT_GT(n, unquantized);
  const double unit = std::ldexp(1.0, -10);
  const auto integers = [unit](const Json& k) {
    std::vector<double> taps;
    for (const Json& v : k) taps.push_back(v.get<double>() * unit);
    return taps;
  };
  EXPECT_TRUE(MeetsEveryTarget(row, integers(j["quantized"])));
  // The floating-point answer, quantized the same way, misses.
  std::vector<std::string> at_answer = args_of(row, std::to_string(unquantized));
  at_answer.insert(at_answer.end(), {"--quantize", "10"});
  const firtest::RunResult shorter = firopt(at_answer);
  EXPECT_EQ(shorter.status, 4) << shorter.err;
  EXPECT_FALSE(MeetsEveryTarget(row, integers(Json::parse(shorter.out)["quantized"])));
  for (const Json& step : j["search"]) {
    if (step["taps"].get<int>() >= unquantized && step["taps"].get<int>() < n) {
      EXPECT_FALSE(step["quantized_meets"].get<bool>()) << step;
    }
  }
  // The cost of quantization is reported per band.
  EXPECT_EQ(j["quantization_cost_db"].size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// firopt's judge, in double, against the long-double dense evaluation.

TEST(FiroptJudge, AgreesWithTheLongDoubleEvaluation) {
  struct Case {
    int taps;
    FilterType type;
    std::vector<fir::Band> bands;
    std::vector<bool> relative;
  };
  const std::vector<Case> cases = {
      {301, FilterType::kBandpass, {{0.0, 0.1, 1.0, 1.0}, {0.11, 0.5, 0.0, 100.0}}, {false, false}},
      {300, FilterType::kBandpass, {{0.0, 0.2, 1.0, 1.0}, {0.21, 0.5, 0.0, 10.0}}, {false, false}},
      {201, FilterType::kHilbert, {{0.02, 0.48, 1.0, 1.0}}, {false}},
      {64, FilterType::kDifferentiator, {{0.0, 0.45, 1.0, 1.0}}, {true}},
      {201, FilterType::kDifferentiator, {{0.0, 0.3, 2.0, 0.5}, {0.32, 0.5, 0.0, 1.0}}, {true, false}},
  };
  for (const Case& c : cases) {
    fir::Requirements req;
    req.taps = c.taps;
    req.type = c.type;
    req.bands = c.bands;
    fir::RefinedWorkspace ws;
    const fir::Result result = fir::design_refined(req, ws);
    ASSERT_TRUE(result.designed());
    ASSERT_EQ(result.stop, fir::Stop::kConverged) << c.taps << " taps";
    const std::vector<double> taps(result.taps.begin(), result.taps.end());
    const std::vector<double> judged = firopt::band_errors(req, c.relative, taps);
    for (std::size_t i = 0; i < c.bands.size(); ++i) {
      fir::Requirements one = req;
      one.bands = {c.bands[i]};
      one.bands[0].weight = c.relative[i] ? 1.0 / c.bands[i].value : 1.0;
      const double e = static_cast<double>(firtest::true_max_error(one, taps));
      EXPECT_NEAR(judged[i], e, 1e-13 + 1e-9 * e) << c.taps << " taps, band " << i + 1;
    }
    // The amplitude at any frequency, against the plain long-double sum over the taps.
    const firopt::Amplitude a(taps, c.type != FilterType::kBandpass);
    double worst = 0.0;
    for (int i = 0; i <= 2000; ++i) {
      const double f = 0.5 * i / 2000.0;
      const long double exact = firtest::zero_phase_amplitude(taps, c.type != FilterType::kBandpass, f);
      worst = std::max(worst, static_cast<double>(std::fabs(a.at(f) - exact)));
    }
    EXPECT_LT(worst, 1e-13) << c.taps << " taps";
  }
}

}  // namespace
