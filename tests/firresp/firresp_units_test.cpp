// firresp judges what ships and speaks in Hz and dB: a quantized design's integers judged (and
// their errors against the independent long-double check), any coefficient list judged against
// bands given on the command line as its design would be, and every frequency in Hz with a
// sampling rate.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/firresp/firresp_runner.h"
#include "tests/support/true_optimum.h"

namespace {

using firresptest::expect_one_line_error;
using firresptest::Outcome;
using firresptest::run_firresp;
using Json = nlohmann::json;

// The README's anti-aliasing lowpass: 0.1 dB of ripple to 20 kHz, 80 dB from 24 kHz at 96 kHz.
const std::vector<std::string> kAntialias = {
    "--fs", "96000", "--band", "0,20000,1,ripple=0.1", "--band", "24000,48000,0,atten=80"};

// firopt's output for these options; `status` what it must end with (4: a target missed).
std::string firopt(std::vector<std::string> args, int status = 0) {
  const firtest::RunResult r = firtest::run_program("", {}, 60.0, FIROPT_PATH, args);
  EXPECT_EQ(r.status, status) << r.err;
  return r.out;
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Outcome firresp_with(const std::string& name, const std::string& content, const std::vector<std::string>& args) {
  return run_firresp(args, [&](const std::string& dir) { firtest::write_file(dir + "/" + name, content); });
}

// The largest |A - D| of `taps` in band b of the design, from the independent long-double check.
double independent_error(const Json& design, size_t b, const std::vector<double>& taps) {
  const double fs = design["fs"].is_null() ? 1.0 : design["fs"].get<double>();
  const Json& band = design["bands"][b];
  fir::Requirements req;
  req.taps = static_cast<int>(taps.size());
  req.type = fir::FilterType::kBandpass;
  req.bands = {{band["lower"].get<double>() / fs, band["upper"].get<double>() / fs, band["value"].get<double>(), 1.0}};
  return static_cast<double>(firtest::true_max_error(req, taps));
}

// 83 taps in 16-bit integers miss the 80 dB that the doubles meet: firresp judges the integers,
// and says so; the doubles are shown beside them.
TEST(QuantizedDesign, TheIntegersAreJudged) {
  const std::string text = firopt(with({"--taps", "83", "--quantize", "16", "--format", "json"}, kAntialias), 4);
  const Json d = Json::parse(text);
  std::vector<double> shipped;
  for (const Json& k : d["quantized"]) shipped.push_back(std::ldexp(k.get<double>(), -16));
  const std::vector<double> doubles = d["coefficients"];

  const Outcome r = firresp_with("q.json", text, {"--design", "q.json", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json o = Json::parse(r.out);
  EXPECT_EQ(o["frac_bits"], 16);
  for (size_t b = 0; b < 2; ++b) {
    const Json& band = o["bands"][b];
    const double ours = independent_error(d, b, shipped), before = independent_error(d, b, doubles);
    EXPECT_NEAR(band["file"]["max_error"].get<double>(), ours, 1e-9 * ours) << "band " << b + 1;
    EXPECT_NEAR(band["unquantized"]["max_error"].get<double>(), before, 1e-9 * before) << "band " << b + 1;
    EXPECT_NEAR(band["achieved"].get<double>(), ours, 1e-9 * ours) << "band " << b + 1;
  }
  // The integers' stopband: about 76 dB, below the target; the doubles' about 81 dB.
  const Json& stop = o["bands"][1];
  EXPECT_NEAR(stop["file"]["attenuation_db"].get<double>(), -20.0 * std::log10(independent_error(d, 1, shipped)), 1e-6);
  EXPECT_LT(stop["file"]["attenuation_db"].get<double>(), 80.0);
  EXPECT_GT(stop["unquantized"]["attenuation_db"].get<double>(), 80.0);
  EXPECT_EQ(stop["target_db"], 80.0);
  EXPECT_FALSE(stop["meets"].get<bool>());
  EXPECT_TRUE(o["bands"][0]["meets"].get<bool>());
  EXPECT_NE(o["verdict"], "optimal");  // the rounded integers are not the optimum of their length

  const Outcome t = firresp_with("q.json", text, {"--design", "q.json"});
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find("\n the filter that ships (q.json, the integers k 2^-16)\n"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("\n before quantization (q.json, the design's doubles)\n"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("attenuation 76."), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("(target 80 dB), margin -3."), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("  MISSED\n"), std::string::npos) << t.out;
}

// The same design written as firopt's text, its CSV, a plain list of one's own and as integers:
// judged against the same bands given to firresp, each gives the design's own verdict and errors.
TEST(CoefficientList, JudgedAsItsDesign) {
  const Json d = Json::parse(firopt(with({"--taps", "83", "--format", "json"}, kAntialias)));
  const Json q = Json::parse(firopt(with({"--taps", "83", "--quantize", "16", "--format", "json"}, kAntialias), 4));
  std::string plain;
  for (const Json& h : d["coefficients"]) plain += h.dump() + (plain.size() % 3 == 0 ? "\t" : "  \r\n");
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> extra;
    const Json* design;
  };
  const std::vector<Case> cases = {
      {"text", firopt(with({"--taps", "83"}, kAntialias)), {}, &d},
      {"csv", firopt(with({"--taps", "83", "--format", "csv"}, kAntialias)), {}, &d},
      {"plain", plain, {}, &d},
      {"quantized_text", firopt(with({"--taps", "83", "--quantize", "16"}, kAntialias), 4), {"--quantize", "16"}, &q},
      {"quantized_csv",
       firopt(with({"--taps", "83", "--quantize", "16", "--format", "csv"}, kAntialias), 4),
       {"--quantize", "16"},
       &q},
  };
  for (const Case& c : cases) {
    const Outcome expected =
        firresp_with("d.json", c.design->dump(), {"--design", "d.json", "--json"});  // the design as firopt wrote it
    ASSERT_EQ(expected.status, 0) << expected.err;
    const Json e = Json::parse(expected.out);
    const Outcome r = firresp_with("list", c.content, with(with({"--json", "list"}, kAntialias), c.extra));
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const Json o = Json::parse(r.out);
    EXPECT_EQ(o["verdict"], e["verdict"]) << c.name;
    EXPECT_TRUE(o["bands_from_command_line"].get<bool>());
    for (size_t b = 0; b < 2; ++b) {
      const double want = e["bands"][b]["file"]["max_error"];
      EXPECT_NEAR(o["bands"][b]["file"]["max_error"].get<double>(), want, 1e-12 * want) << c.name << " band " << b;
      EXPECT_EQ(o["bands"][b]["meets"], e["bands"][b]["meets"]) << c.name << " band " << b;
    }
  }
}

TEST(CoefficientList, RefusedWithTheReason) {
  const std::string list = "0.25\n0.5\n0.25\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"type_without_bands", {"--type", "hilbert", "list"}, 2, "--type describes bands: give them with --band"},
      // firopt's own rule, in firopt's words.
      {"band_upside_down", {"--band", "0.3,0.1,1", "list"}, 2, "the lower edge must not exceed the upper one"},
      {"band_with_design", {"--band", "0,0.5,1", "--design", "list"}, 2, "no --band with it"},
      {"integers_without_bits", {"--band", "0,0.5,1", "ints"}, 1, "give their fractional bits with --quantize B"},
      {"symmetry_not_the_type", {"--band", "0.1,0.4,1", "--type", "hilbert", "list"}, 1, "but a Hilbert"},
      {"not_integers", {"--band", "0,0.5,1", "--quantize", "8", "list"}, 1, "is not a whole number"},
  };
  for (const Case& c : cases) {
    const Outcome r = run_firresp(c.args, [&](const std::string& dir) {
      firtest::write_file(dir + "/list", list);
      firtest::write_file(dir + "/ints", "index,quantized\n0,64\n1,128\n2,64\n");
    });
    SCOPED_TRACE(c.name);
    expect_one_line_error(r, c.status, c.message);
  }
}

// With a sampling rate every frequency is in Hz: the text, the JSON, the CSV and the picture's
// axes (kHz at 48 kHz); the group delay in samples and seconds.
TEST(SamplingRate, HzInEveryOutput) {
  const std::string design =
      firopt({"--taps", "63", "--fs", "48000", "--band", "0,4000,1", "--band", "6000,24000,0,10", "--format", "json"});
  const Outcome t = firresp_with("d.json", design, {"--design", "d.json", "--csv", "r.csv", "--svg", "r.svg"});
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find(" filter               Lowpass filter, 63 taps, case 1, bands 0-4000, 6000-24000 Hz\n"),
            std::string::npos)
      << t.out;
  EXPECT_NE(t.out.find(" group delay          31 samples (0.000645833 s)\n"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find(" band   lower (Hz)   upper (Hz)"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("\n    2        6000       24000 "), std::string::npos) << t.out;
  EXPECT_NE(t.out.find(" evaluated at         2048 points from 0 to 24000 Hz,"), std::string::npos) << t.out;

  const std::string csv = t.file("r.csv");
  ASSERT_EQ(csv.rfind("frequency_hz,amplitude,db,weighted_error\n", 0), 0u) << csv.substr(0, 80);
  const size_t last = csv.rfind('\n', csv.size() - 2);
  EXPECT_EQ(csv.substr(last + 1, 6), "24000,") << csv.substr(last);
  const std::string svg = t.file("r.svg");
  EXPECT_NE(svg.find(">frequency (kHz)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">22.5</text>"), std::string::npos);
  EXPECT_EQ(svg.find("cycles per sample"), std::string::npos);

  const Outcome j = firresp_with("d.json", design, {"--design", "d.json", "--json"});
  ASSERT_EQ(j.status, 0) << j.err;
  const Json o = Json::parse(j.out);
  EXPECT_EQ(o["frequency_unit"], "Hz");
  EXPECT_EQ(o["kind"], "lowpass");
  EXPECT_EQ(o["group_delay_samples"], 31.0);
  EXPECT_DOUBLE_EQ(o["group_delay_s"].get<double>(), 31.0 / 48000.0);
  EXPECT_EQ(o["bands"][1]["lower"], 6000.0);
  EXPECT_EQ(o["bands"][1]["upper"], 24000.0);
  const double at = o["bands"][1]["file"]["max_weighted_error_at"];
  EXPECT_TRUE(at >= 6000.0 && at <= 24000.0) << at;

  // Without one, cycles per sample as before.
  const Outcome c =
      firresp_with("d.json", firopt({"--taps", "24", "--band", "0,0.08,1", "--band", "0.16,0.5,0", "--format", "json"}),
                   {"--design", "d.json", "--csv", "r.csv", "--json"});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(c.file("r.csv").rfind("frequency,amplitude,db,weighted_error\n", 0), 0u);
  EXPECT_EQ(Json::parse(c.out)["frequency_unit"], "cycles/sample");
  EXPECT_TRUE(Json::parse(c.out)["group_delay_s"].is_null());
}

}  // namespace
