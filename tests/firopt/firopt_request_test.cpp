// firopt --request and shaped bands: a request of constant bands writes the very bytes of the same
// options; a JSON firopt wrote designs again to the same doubles; shaped designs through firopt
// are proved optimal by the independent checker with the curves written here; --taps auto meets
// a ripple target relative to a curve; the worked CIC example holds; bad requests get one line and
// status 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/optimality.h"
#include "tests/support/run_program.h"
#include "tests/support/true_optimum.h"

namespace {

using Json = nlohmann::json;

constexpr double kPi = 3.14159265358979323846;

firtest::RunResult firopt(const std::vector<std::string>& args, const std::string& request = "") {
  const auto setup = [&request](const std::string& dir) {
    if (!request.empty()) firtest::write_file(dir + "/request.json", request);
  };
  return firtest::run_program("", setup, 120.0, FIROPT_PATH, args);
}

std::vector<double> coefficients(const std::string& json) {
  return Json::parse(json)["coefficients"].get<std::vector<double>>();
}

bool same_doubles(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct RequestRow {
  const char* name;
  std::vector<std::string> options;  // firopt's options for the design
  const char* request;               // the same design as a request
};

void PrintTo(const RequestRow& r, std::ostream* os) { *os << r.name; }

class RequestAsOptions : public ::testing::TestWithParam<RequestRow> {};

// Every number of the request goes through its shortest decimal to the same double as typed.
TEST_P(RequestAsOptions, WritesTheBytesOfTheSameOptions) {
  const RequestRow& row = GetParam();
  std::vector<std::string> options = row.options;
  options.insert(options.end(), {"--format", "json"});
  const firtest::RunResult typed = firopt(options);
  const firtest::RunResult read = firopt({"--request", "request.json", "--format", "json"}, row.request);
  ASSERT_FALSE(typed.out.empty()) << typed.err;
  EXPECT_EQ(read.status, typed.status) << read.err;
  EXPECT_EQ(read.err, typed.err);
  EXPECT_EQ(read.out, typed.out);
}

INSTANTIATE_TEST_SUITE_P(
    Flat, RequestAsOptions,
    ::testing::Values(
        RequestRow{"Lowpass",
                   {"--taps", "61", "--band", "0,0.1,1", "--band", "0.15,0.5,0,10"},
                   R"j({"taps": 61, "bands": [{"lower": 0, "upper": 0.1, "desired": 1},
                    {"lower": 0.15, "upper": 0.5, "desired": 0, "weight": 10}]})j"},
        RequestRow{
            "TargetsInHzAuto",
            {"--taps", "auto", "--fs", "48000", "--band", "0,4000,1,ripple=0.1", "--band", "6000,24000,0,atten=70"},
            R"j({"taps": "auto", "fs": 48000, "bands": [{"lower": 0, "upper": 4000, "desired": 1, "ripple_db": 0.1},
                    {"lower": 6000, "upper": 24000, "desired": 0, "atten_db": 70}]})j"},
        RequestRow{"DifferentiatorGridQuantized",
                   {"--taps", "32", "--type", "differentiator", "--grid", "20", "--quantize", "15", "--band",
                    "0,0.4,1,dev=0.001"},
                   R"j({"taps": 32, "type": "differentiator", "grid_density": 20, "frac_bits": 15,
                    "bands": [{"lower": 0, "upper": 0.4, "value": 1, "dev": 0.001}]})j"}),
    [](const ::testing::TestParamInfo<RequestRow>& i) { return std::string(i.param.name); });

// What firopt wrote is a request of itself: expressions and targets as given.
TEST(Request, AWrittenJsonDesignsAgainBitForBit) {
  const std::vector<std::vector<std::string>> designs = {
      {"--taps", "auto", "--fs", "48000", "--band", "0,8640,(sinc(f/fs/8)/sinc(f/fs))^4,ripple=0.1", "--band",
       "14400,24000,0,atten=60"},
      {"--taps", "61", "--fs", "48000", "--band", "0,8640,1", "--band", "14400,24000,0,10*f/14400"},
      {"--taps", "40", "--type", "hilbert", "--band", "0.05,0.45,1,1+4*f", "--quantize", "16"},
  };
  for (const std::vector<std::string>& design : designs) {
    std::vector<std::string> args = design;
    args.insert(args.end(), {"--format", "json"});
    const firtest::RunResult first = firopt(args);
    ASSERT_LE(first.status, 3) << first.err;
    const firtest::RunResult again = firopt({"--request", "request.json", "--format", "json"}, first.out);
    ASSERT_EQ(again.status, first.status) << again.err;
    const Json a = Json::parse(first.out);
    const Json b = Json::parse(again.out);
    EXPECT_TRUE(same_doubles(coefficients(first.out), coefficients(again.out))) << design[1];
    EXPECT_EQ(a["bands"], b["bands"]) << "the expressions and targets as given";
    EXPECT_EQ(a["deviation"], b["deviation"]);
    EXPECT_EQ(a.value("quantized", Json()), b.value("quantized", Json()));
  }
}

TEST(Request, OptionsGivenWinOverTheFiles) {
  const char* request = R"j({"taps": 61, "fs": 48000, "bands": [{"lower": 0, "upper": 8000, "desired": 1},
                         {"lower": 10000, "upper": 24000, "desired": 0}]})j";
  const firtest::RunResult r = firopt({"--request", "request.json", "--taps", "31", "--format", "json"}, request);
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ(j["taps"], 31);
  EXPECT_EQ(j["fs"], 48000.0);
  const firtest::RunResult banded =
      firopt({"--request", "request.json", "--band", "0,0.2,1", "--fs", "1", "--format", "json"}, request);
  ASSERT_EQ(banded.status, 0) << banded.err;
  EXPECT_EQ(Json::parse(banded.out)["bands"].size(), 1u) << "--band replaces the file's bands";
}

double sinc(double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

fir::Band curve_band(double lo, double hi, fir::BandCurve desired, fir::BandCurve weight) {
  fir::Band b(lo, hi, 0.0, 1.0);
  b.desired_curve = std::move(desired);
  b.weight_curve = std::move(weight);
  return b;
}

// Shaped designs in the band's own unit (Hz with --fs), checked against curves written here in
// cycles per sample.
TEST(Shaped, DesignsThroughFiroptAreTheTrueOptimum) {
  const double fs = 48000.0;
  struct Row {
    const char* name;
    std::vector<std::string> args;
    fir::Requirements req;
  } rows[] = {
      {"sloped passband in Hz",
       {"--taps", "71", "--fs", "48000", "--band", "0,9600,1-f/24000", "--band", "12000,24000,0,5"},
       {}},
      {"stopband weight rising with f", {"--taps", "101", "--band", "0,0.2,1", "--band", "0.23,0.5,0,10*f/0.23"}, {}},
  };
  rows[0].req.taps = 71;
  rows[0].req.bands = {curve_band(
                           0.0, 9600.0 / fs, [](double f) { return 1.0 - f * 2.0; }, nullptr),
                       fir::Band(12000.0 / fs, 0.5, 0.0, 5.0)};
  rows[1].req.taps = 101;
  fir::Band rising(0.23, 0.5, 0.0, 1.0);
  rising.weight_curve = [](double f) { return 10.0 * f / 0.23; };
  rows[1].req.bands = {fir::Band(0.0, 0.2, 1.0, 1.0), rising};
  for (const Row& row : rows) {
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"--format", "json"});
    const firtest::RunResult r = firopt(args);
    ASSERT_EQ(r.status, 0) << row.name << ": " << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_TRUE(firtest::IsTrueOptimum(row.req, coefficients(r.out), j["deviation"].get<double>())) << row.name;
  }
}

// The CIC compensator from targets: the shortest length keeps the passband within 0.1 dB of the
// droop it undoes (relative to the curve) and 60 dB down in the stopband; two taps fewer cannot.
TEST(Shaped, AutoMeetsARippleTargetRelativeToTheCurve) {
  const double fs = 48000.0;
  const firtest::RunResult r =
      firopt({"--taps", "auto", "--fs", "48000", "--band", "0,8640,(sinc(f/fs/8)/sinc(f/fs))^4,ripple=0.1", "--band",
              "14400,24000,0,atten=60", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out);
  const int n = j["taps"].get<int>();
  const auto droop_inverse = [](double f) { return std::pow(sinc(f / 8.0) / sinc(f), 4.0); };
  const double e = std::expm1(0.1 * std::log(10.0) / 20.0);
  const double relative = e / (e + 2.0);  // (1 + T) / (1 - T) = 10^(0.1/20)
  const auto judged = [&](const std::vector<double>& taps) {
    // Relative passband error and stopband gain, each in units of its target: at most 1 meets.
    fir::Requirements pass;
    pass.taps = static_cast<int>(taps.size());
    pass.bands = {curve_band(0.0, 8640.0 / fs, droop_inverse,
                             [&](double f) { return 1.0 / (relative * std::fabs(droop_inverse(f))); }),
                  fir::Band(14400.0 / fs, 0.5, 0.0, 1.0 / std::pow(10.0, -60.0 / 20.0) / droop_inverse(8640.0 / fs))};
    return firtest::true_max_error(pass, taps);
  };
  // Stopband attenuation counts from the largest desired gain, the curve's value at the top of
  // the passband (it rises with f).
  EXPECT_LE(judged(coefficients(r.out)), 1.0L + 1e-9L) << n << " taps";
  const firtest::RunResult shorter =
      firopt({"--taps", std::to_string(n - 2), "--fs", "48000", "--band",
              "0,8640,(sinc(f/fs/8)/sinc(f/fs))^4,ripple=0.1", "--band", "14400,24000,0,atten=60", "--format", "json"});
  ASSERT_EQ(shorter.status, 4) << "misses its targets: " << shorter.err;
  EXPECT_GT(judged(coefficients(shorter.out)), 1.0L) << n - 2 << " taps";
}

// The worked example: the CIC and its compensator as one filter at the input rate (384 kHz)
// stay within the compensator's own relative ripple over the passband, judged here from the
// taps the example wrote; and firresp, in the example, says the same.
TEST(Examples, TheCicCascadeIsFlatToTheCompensatorsRipple) {
  const firtest::RunResult r = firtest::run_program(
      "", {}, 120.0, "/bin/sh", {std::string(FIRDESIGN_DOCS) + "/examples/cic_compensator.sh", FIROPT_DIR});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json compensator = Json::parse(r.file("compensator.json"));
  const Json judged = Json::parse(r.file("cascade.json"));
  std::vector<double> cascade;
  std::istringstream in(r.file("cascade.txt"));
  for (double h = 0.0; in >> h;) cascade.push_back(h);
  ASSERT_EQ(cascade.size(), 8 * (compensator["taps"].get<std::size_t>() - 1) + 29) << "4 x (8 - 1) + 1 taps of CIC";
  long double largest = 0.0L;
  for (int i = 0; i <= 4000; ++i) {
    const long double f = 8640.0L / 384000.0L * i / 4000.0L;
    largest = std::max(largest, std::fabs(firtest::zero_phase_amplitude(cascade, false, f) - 1.0L));
  }
  // The compensator's relative error about the inverse droop is the cascade's error about 1.
  const double relative = compensator["achieved"][0].get<double>();
  EXPECT_NEAR(static_cast<double>(largest), relative, 1e-6 * relative);
  EXPECT_TRUE(judged["bands"][0]["meets"].get<bool>());
  EXPECT_LE(judged["bands"][0]["file"]["ripple_db"].get<double>(), 0.1);
}

// The second example: a stopband weight proportional to f. The weighted error is equiripple, so
// the gain's peaks fall as 1/f: the deviation at the edge 0.25, half of it at 0.5 (6 dB more).
TEST(Examples, AWeightRisingWithFrequencyRaisesTheAttenuation) {
  const firtest::RunResult r =
      firopt({"--taps", "61", "--band", "0,0.2,1", "--band", "0.25,0.5,0,f/0.25", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> taps = coefficients(r.out);
  const double dev = Json::parse(r.out)["deviation"].get<double>();
  const auto peak = [&taps](double lo, double hi) {
    long double m = 0.0L;
    for (int i = 0; i <= 2000; ++i)
      m = std::max(m, std::fabs(firtest::zero_phase_amplitude(taps, false, lo + (hi - lo) * i / 2000.0)));
    return static_cast<double>(m);
  };
  EXPECT_NEAR(peak(0.25, 0.3), dev, 1e-6 * dev);
  EXPECT_NEAR(peak(0.5, 0.5), dev / 2.0, 1e-6 * dev) << "the last peak, at 0.5";
  EXPECT_NEAR(20.0 * std::log10(1.0 / dev), 55.6, 0.05) << "as the example says";
}

TEST(Request, BadRequestsGetOneLineNamingTheProblem) {
  const struct {
    const char* name;
    std::string request;
    std::vector<std::string> extra;
    const char* message;
  } rows[] = {
      {"not JSON", "{\"taps\": 61,", {}, "--request request.json: not JSON (parse error"},
      {"unknown key", R"j({"taps": 61, "tapz": 3, "bands": []})j", {}, "unknown key \"tapz\" (a request has"},
      {"unknown band key",
       R"j({"taps": 61, "bands": [{"lower": 0, "upper": 0.5, "desired": 1, "gain": 2}]})j",
       {},
       "--request request.json: band 1: unknown key \"gain\""},
      {"no bands", R"j({"taps": 61})j", {}, "\"bands\" must be a list of at least one band"},
      {"missing parenthesis",
       R"j({"taps": 61, "bands": [{"lower": 0, "upper": 0.2, "desired": 1}, {"lower": 0.3, "upper": 0.5, "desired": "(1+f"}]})j",
       {},
       "--request request.json: band 2: VALUE \"(1+f\": missing parenthesis at character 5"},
      {"unknown function",
       R"j({"taps": 61, "bands": [{"lower": 0, "upper": 0.5, "desired": "sinh(f)"}]})j",
       {},
       "band 1: VALUE \"sinh(f)\": unknown function \"sinh\" at character 1"},
      {"unknown variable",
       R"j({"taps": 61, "bands": [{"lower": 0, "upper": 0.5, "desired": 1, "weight": "2*g"}]})j",
       {},
       "band 1: WEIGHT \"2*g\": unknown variable \"g\" at character 3"},
      {"not finite in the band",
       R"j({"taps": 61, "bands": [{"lower": 0, "upper": 0.5, "desired": "log(f)"}]
})j",
       {},
       "band 1: VALUE \"log(f)\" is not finite at f = 0"},
      {"negative weight",
       R"j({"taps": 61, "fs": 1000, "bands": [{"lower": 0, "upper": 500, "desired": 1, "weight": "f-100"}]})j",
       {},
       "band 1: WEIGHT \"f-100\" is negative at f = 0 Hz (-100)"},
      {"weight and target",
       R"j({"taps": 61, "bands": [{"lower": 0, "upper": 0.5, "desired": 1, "weight": 2, "dev": 0.1}]})j",
       {},
       "band 1: takes a weight or a target, not both"},
      {"a differentiator's shape",
       R"j({"taps": 32, "type": "differentiator", "bands": [{"lower": 0, "upper": 0.5, "desired": "2*f"}]})j",
       {},
       "band 1: a differentiator's VALUE is its slope, a number"},
      {"a shape with --classic",
       R"j({"taps": 31, "bands": [{"lower": 0, "upper": 0.5, "desired": "cos(pi*f)"}]
})j",
       {"--classic"},
       "band 1: --classic designs constant bands only"},
      {"ripple about a curve through 0",
       R"j({"taps": 31, "bands": [{"lower": 0, "upper": 0.2, "desired": "2*f", "ripple_db": 1}]})j",
       {},
       "band 1: ripple=R about a curve is relative to it: VALUE must stay away from 0"},
      {"more than 1 MiB",
       "{\"taps\": 61, \"bands\": [], \"x\": \"" + std::string(1 << 20, 'a') + "\"}",
       {},
       "--request request.json: larger than 1 MiB"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"--request", "request.json"};
    args.insert(args.end(), row.extra.begin(), row.extra.end());
    const firtest::RunResult r = firopt(args, row.request);
    EXPECT_EQ(r.status, 2) << row.name << ": " << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << row.name << ": " << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << row.name << ": one line";
    EXPECT_TRUE(r.out.empty()) << row.name;
  }
}

// On the command line an expression takes the place of VALUE or WEIGHT; a comma inside its
// parentheses stays with it.
TEST(Shaped, BandExpressionsOnTheCommandLine) {
  const firtest::RunResult r = firopt({"--taps", "31", "--band", "0,0.2,(sinc(f)),1", "--band", "0.3,0.5,0,(2)"});
  EXPECT_EQ(r.status, 0) << r.err;
  const firtest::RunResult bad = firopt({"--taps", "31", "--band", "0,0.2,(1,2)", "--band", "0.3,0.5,0"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--band 0,0.2,(1,2): VALUE \"(1,2)\""), std::string::npos) << bad.err;
}

}  // namespace
