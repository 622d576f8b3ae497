// firopt in an engineer's units: each band's ripple or attenuation in dB against the independent
// long-double check of the filter written (the integers' with --quantize), the filter named from
// its bands and its group delay in the C header's comment and the JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/true_optimum.h"

namespace {

using Json = nlohmann::json;

firtest::RunResult firopt(const std::vector<std::string>& args) {
  return firtest::run_program("", {}, 60.0, FIROPT_PATH, args);
}

// The largest |A - D| of `taps` in one band (edges in cycles per sample), checked independently.
double band_error(const fir::Band& band, const std::vector<double>& taps) {
  fir::Requirements req;
  req.taps = static_cast<int>(taps.size());
  req.bands = {{band.lower, band.upper, band.value, 1.0}};
  return static_cast<double>(firtest::true_max_error(req, taps));
}

TEST(FiroptUnits, RippleAndAttenuationOfTheFilterWritten) {
  const std::vector<fir::Band> bands = {{0.0, 0.1, 2.0, 1.0}, {0.15, 0.3, 0.0, 10.0}, {0.35, 0.5, 1.0, 1.0}};
  for (const char* bits : {"", "12"}) {
    std::vector<std::string> args = {"--taps",  "41",     "--format",      "json",   "--band",
                                     "0,0.1,2", "--band", "0.15,0.3,0,10", "--band", "0.35,0.5,1"};
    if (*bits != '\0') args.insert(args.end(), {"--quantize", bits});
    const firtest::RunResult r = firopt(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    std::vector<double> taps = j["coefficients"];
    if (*bits != '\0') {
      taps.clear();
      for (const Json& k : j["quantized"]) taps.push_back(std::ldexp(k.get<double>(), -std::atoi(bits)));
    }
    SCOPED_TRACE(*bits != '\0' ? "quantized" : "doubles");
    EXPECT_EQ(j["kind"], "multiband");
    // Ripple about each passband's own value; the stopband below the largest value, 2.
    for (size_t b : {0u, 2u}) {
      const double e = band_error(bands[b], taps), v = bands[b].value;
      EXPECT_NEAR(j["bands"][b]["ripple_db"].get<double>(), 20.0 * std::log10((v + e) / (v - e)), 1e-6) << b;
      EXPECT_FALSE(j["bands"][b].contains("attenuation_db"));
    }
    const double e = band_error(bands[1], taps);
    EXPECT_NEAR(j["bands"][1]["attenuation_db"].get<double>(), 20.0 * std::log10(2.0 / e), 1e-6);
    EXPECT_FALSE(j["bands"][1].contains("ripple_db"));
  }
}

TEST(FiroptUnits, KindAndGroupDelayInTheHeader) {
  struct Case {
    std::vector<std::string> args;
    const char* first_line;
  };
  const std::vector<Case> cases = {
      {{"--taps", "24", "--band", "0,0.08,1", "--band", "0.16,0.5,0"},
       "/* firopt: lowpass filter, 24 taps, grid density 16, group delay 11.5 samples\n"},
      {{"--taps", "63", "--fs", "48000", "--band", "0,4000,0", "--band", "6000,24000,1"},
       "/* firopt: highpass filter, 63 taps, grid density 16, group delay 31 samples (0.000645833 s)\n"},
      {{"--taps", "20", "--type", "hilbert", "--band", "0.05,0.5,1"},
       "/* firopt: Hilbert transformer, 20 taps, grid density 16, group delay 9.5 samples\n"},
      {{"--taps", "32", "--type", "differentiator", "--band", "0,0.5,1"},
       "/* firopt: differentiator, 32 taps, grid density 16, group delay 15.5 samples\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "c"});
    const firtest::RunResult r = firopt(args);
    ASSERT_LE(r.status, 3) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), c.first_line);
  }
  // Each band's line ends in its figure in dB: the console's lowpass, deviation 0.01243364 (by
  // hand: 20 log10(1.01243364 / 0.98756636) = 0.2160 dB, 20 log10(1 / 0.01243364) = 38.108 dB).
  const firtest::RunResult r =
      firopt({"--classic", "--taps", "24", "--band", "0,0.08,1", "--band", "0.16,0.5,0", "--format", "c"});
  EXPECT_NE(r.out.find(", deviation 0.012433638"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", ripple 0.216 dB\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", attenuation 38.11 dB\n"), std::string::npos) << r.out;
}

}  // namespace
