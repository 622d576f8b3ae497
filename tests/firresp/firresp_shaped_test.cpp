// firresp on shaped designs of firopt (bands whose desired amplitude or weight is an expression in
// f): judged against their own curves, each band's error against the independent long-double
// check with the curves written here in C++; a ripple target about a curve judged relative to it;
// a coefficient list with the same bands; a perturbed filter is not optimal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tests/firresp/firresp_runner.h"
#include "tests/support/true_optimum.h"

namespace {

using firresptest::Outcome;
using firresptest::run_firresp;
using Json = nlohmann::json;

constexpr double kPi = 3.14159265358979323846;

double sinc(double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

// The compensator of a 4-stage CIC decimating by 8, at 48 kHz: its passband undoes the droop.
const char* const kCicValue = "(sinc(f/fs/8)/sinc(f/fs))^4";
const std::vector<std::string> kCic = {"--fs",   "48000",
                                       "--taps", "auto",
                                       "--band", "0,8640," + std::string(kCicValue) + ",ripple=0.1",
                                       "--band", "14400,24000,0,atten=60"};

// A band as the independent check reads it, in cycles per sample: D(f), W(f), and whether a
// target makes its error relative to D.
struct CheckedBand {
  double lower, upper;
  fir::BandCurve desired, weight;
  bool relative;
};

struct ShapedCase {
  const char* name;
  std::vector<std::string> options;  // firopt's
  std::vector<CheckedBand> bands;
};

void PrintTo(const ShapedCase& c, std::ostream* os) { *os << c.name; }

fir::BandCurve constant(double v) {
  return [v](double) { return v; };
}

const std::vector<ShapedCase> kCases = {
    {"cic_compensator_with_targets",
     kCic,
     {{0.0, 8640.0 / 48000.0, [](double f) { return std::pow(sinc(f / 8.0) / sinc(f), 4.0); }, nullptr, true},
      {14400.0 / 48000.0, 0.5, constant(0.0), nullptr, false}}},
    {"sloped_passband_rising_stopband_weight",
     {"--taps", "41", "--band", "0,0.2,1-2*f", "--band", "0.25,0.5,0,1+10*f"},
     {{0.0, 0.2, [](double f) { return 1.0 - 2.0 * f; }, constant(1.0), false},
      {0.25, 0.5, constant(0.0), [](double f) { return 1.0 + 10.0 * f; }, false}}},
};

std::string firopt_json(const std::vector<std::string>& options) {
  std::vector<std::string> args = options;
  args.insert(args.end(), {"--format", "json"});
  const firtest::RunResult r = firtest::run_program("", {}, 60.0, FIROPT_PATH, args);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

Outcome firresp_with(const std::string& name, const std::string& content, const std::vector<std::string>& args) {
  return run_firresp(args, [&](const std::string& dir) { firtest::write_file(dir + "/" + name, content); });
}

// The largest |A - D| of `taps` over band b, or |A - D| / |D| for a relative one, by the
// independent long-double check.
double independent_error(const CheckedBand& b, const std::vector<double>& taps, bool relative) {
  fir::Band band(b.lower, b.upper, 0.0, 1.0);
  band.desired_curve = b.desired;
  const fir::BandCurve d = b.desired;
  if (relative) band.weight_curve = [d](double f) { return 1.0 / std::fabs(d(f)); };
  fir::Requirements req;
  req.taps = static_cast<int>(taps.size());
  req.bands = {band};
  return static_cast<double>(firtest::true_max_error(req, taps));
}

class ShapedDesign : public ::testing::TestWithParam<ShapedCase> {};

// firopt's design is its optimum: firresp says so, every band's largest error is the independent
// check's, a relative band's relative error too, and the targets are met.
TEST_P(ShapedDesign, IsOptimalAgainstItsOwnCurves) {
  const ShapedCase& c = GetParam();
  const std::string text = firopt_json(c.options);
  const Json d = Json::parse(text);
  const std::vector<double> taps = d["coefficients"];

  const Outcome j = firresp_with("d.json", text, {"--design", "d.json", "--json"});
  ASSERT_EQ(j.status, 0) << j.err;
  const Json o = Json::parse(j.out);
  EXPECT_EQ(o["verdict"], "optimal") << o["file"].dump();
  ASSERT_EQ(o["bands"].size(), c.bands.size());
  for (size_t b = 0; b < c.bands.size(); ++b) {
    const Json& band = o["bands"][b];
    EXPECT_EQ(band["desired"], d["bands"][b]["value"]) << "band " << b + 1;
    EXPECT_EQ(band["weight"], d["bands"][b]["weight"]) << "band " << b + 1;
    const double error = independent_error(c.bands[b], taps, false);
    EXPECT_NEAR(band["file"]["max_error"].get<double>(), error, 1e-9 * error) << "band " << b + 1;
    if (c.bands[b].relative) {
      const double relative = independent_error(c.bands[b], taps, true);
      EXPECT_TRUE(band["relative"].get<bool>());
      EXPECT_NEAR(band["file"]["max_relative_error"].get<double>(), relative, 1e-9 * relative);
      EXPECT_NEAR(band["achieved"].get<double>(), relative, 1e-9 * relative);
      EXPECT_NEAR(band["file"]["ripple_db"].get<double>(), 20.0 * std::log10((1.0 + relative) / (1.0 - relative)),
                  1e-9);
    }
    if (d.contains("targets")) {
      EXPECT_TRUE(band["meets"].get<bool>()) << "band " << b + 1;
    }
  }

  const Outcome t = firresp_with("d.json", text, {"--design", "d.json"});
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find("\n verdict: equiripple, optimal for this length and these bands\n"), std::string::npos)
      << t.out;
  EXPECT_NE(t.out.find("   band 1: D(f) = " + d["bands"][0]["value"].get<std::string>() + "\n"), std::string::npos)
      << t.out;
}

INSTANTIATE_TEST_SUITE_P(Firopt, ShapedDesign, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The compensator's report in words: its ripple about the curve, relative, against the target;
// in the picture, the curve itself (not a level line) and the target's mask about it.
TEST(ShapedDesign, TargetsAreJudgedRelativeToTheCurve) {
  const std::string text = firopt_json(kCic);
  const Outcome t = firresp_with("d.json", text, {"--design", "d.json", "--svg", "p.svg"});
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find("   band 1: ripple 0.0"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find(" dB peak to peak about D(f); largest |A - D| / |D| "), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("   band 1 (0 to 8640 Hz): ripple 0.0"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find(" dB (target 0.1 dB), margin "), std::string::npos) << t.out;
  EXPECT_EQ(t.out.find("MISSED"), std::string::npos) << t.out;

  const std::string svg = t.file("p.svg");
  const size_t zoom = svg.find("id=\"passband-panel-1\"");
  ASSERT_NE(zoom, std::string::npos);
  for (const size_t from : {size_t{0}, zoom}) {
    const size_t at =
        svg.find("<polyline fill=\"none\" stroke=\"#c0392b\" stroke-width=\"2.00\" class=\"desired\"", from);
    ASSERT_NE(at, std::string::npos) << "from " << from;
    // Its points rise with the curve, about 1.8 dB over the band.
    const std::string points = svg.substr(at, svg.find("/>", at) - at);
    std::vector<double> y;
    for (size_t c = points.find(','); c != std::string::npos; c = points.find(',', c + 1)) {
      y.push_back(std::atof(points.c_str() + c + 1));
    }
    ASSERT_GT(y.size(), 100u);
    EXPECT_LT(y.back(), y.front() - 5.0) << "the curve rises (y falls) across the band";
  }
  EXPECT_NE(svg.find("<path class=\"target\"", zoom), std::string::npos);
}

// The compensator's coefficients, as firopt's JSON and as a list judged against the same bands
// given to firresp: genuine, optimal; a mirrored pair moved by 1e-7, not.
TEST(ShapedDesign, APerturbedFilterIsNotOptimal) {
  const Json d = Json::parse(firopt_json(kCic));
  std::vector<std::string> list_args = {"--json", "list"};
  list_args.insert(list_args.end(), kCic.begin(), kCic.end());
  list_args.erase(list_args.begin() + 4, list_args.begin() + 6);  // --taps auto: the list has its length
  for (const double moved : {0.0, 1e-7}) {
    Json changed = d;
    const size_t n = changed["coefficients"].size();
    for (const size_t k : {size_t{5}, n - 6})
      changed["coefficients"][k] = changed["coefficients"][k].get<double>() + moved;
    std::string list;
    for (const Json& h : changed["coefficients"]) list += h.dump() + "\n";
    const char* const verdict = moved == 0.0 ? "optimal" : "not-equiripple";
    const Outcome from_json = firresp_with("d.json", changed.dump(), {"--design", "d.json", "--json"});
    const Outcome from_list = firresp_with("list", list, list_args);
    for (const Outcome* r : {&from_json, &from_list}) {
      ASSERT_EQ(r->status, 0) << r->err;
      EXPECT_EQ(Json::parse(r->out)["verdict"], verdict) << "moved by " << moved << ": " << r->out;
    }
  }
}

}  // namespace
