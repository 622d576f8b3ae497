#include "firresp/design_json.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/expression.h"
#include "cli/number_text.h"
#include "firresp/input_error.h"

namespace firresp {

namespace {

using Json = nlohmann::json;

// A design is an object of arrays of objects of numbers: containers nest three deep. Anything
// deeper is refused while it is read, before it can cost memory or stack.
constexpr int kMaxDepth = 4;

struct TooDeep {};

const char* kind(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number with a fraction";
    default: break;
  }
  return "not a value";
}

// Reads the members of one object, each fault naming where it is ("band 2: \"weight\" ...").
class Reader {
 public:
  Reader(const Json& object, std::string where, const std::string& file)
      : o_(object), where_(std::move(where)), file_(file) {}

  const Json& get(const char* key) const {
    const auto it = o_.find(key);
    if (it == o_.end()) fail(std::string("\"") + key + "\" is missing");
    return *it;
  }

  double number(const char* key) const { return finite(get(key), std::string("\"") + key + "\""); }

  double finite(const Json& v, const std::string& what) const {
    if (!v.is_number()) fail(what + " is " + kind(v) + ", not a number");
    const double x = v.get<double>();
    if (!std::isfinite(x)) fail(what + " is not finite");
    return x;
  }

  long long whole(const char* key, long long lo, long long hi, const std::string& rule) const {
    const Json& v = get(key);
    if (!v.is_number_integer()) fail(std::string("\"") + key + "\" is " + kind(v) + ", not a whole number");
    const long long x = v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi)
                            ? hi + 1
                            : v.get<long long>();
    if (x < lo || x > hi) fail(std::string("\"") + key + "\" is " + v.dump() + ": " + rule);
    return x;
  }

  const Json& array(const char* key, size_t most, const std::string& rule) const {
    const Json& v = get(key);
    if (!v.is_array()) fail(std::string("\"") + key + "\" is " + kind(v) + ", not an array");
    if (v.size() > most) fail(std::string("\"") + key + "\" holds " + std::to_string(v.size()) + " values, " + rule);
    return v;
  }

  std::string text(const char* key) const {
    const Json& v = get(key);
    if (!v.is_string()) fail(std::string("\"") + key + "\" is " + kind(v) + ", not a string");
    return v.get<std::string>();
  }

  [[noreturn]] void fail(const std::string& problem) const { throw InputError(file_, where_ + problem); }

 private:
  const Json& o_;
  std::string where_;
  const std::string& file_;
};

// Half a unit in the last place of x: all the rounding a double written in full carries.
double half_ulp(double x) {
  const double up = std::nextafter(std::fabs(x), std::numeric_limits<double>::infinity());
  return 0.5 * (up - std::fabs(x));
}

Json parse(const std::string& text, const std::string& name) {
  const Json::parser_callback_t depth_limit = [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth) throw TooDeep{};
    return true;
  };
  try {
    return Json::parse(text, depth_limit);
  } catch (const TooDeep&) {
    throw InputError(name, "not a firopt design: nested deeper than a design is");
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, ...": the part after the tag.
    std::string what = e.what();
    const size_t tag_end = what.find("] ");
    if (what.rfind("[json.exception.", 0) == 0 && tag_end != std::string::npos) what = what.substr(tag_end + 2);
    throw InputError(name, "not JSON: " + what);
  }
}

FilterType design_type(const std::string& word, const Reader& r) {
  std::string words;
  for (const TypeNames& row : kTypeNames) {
    if (word == row.word) return row.type;
    words += std::string(words.empty() ? "" : &row == std::end(kTypeNames) - 1 ? " or " : ", ") + row.word;
  }
  r.fail("\"type\" is " + firresp::quoted(word) + ", not " + words);
}

// A band's "value" or "weight": a number, or firopt's expression in f (Hz with a sampling rate),
// which is a constant when it does not use f. Sets the number or the curve (in cycles per sample)
// and the text.
void band_field(const Reader& r, const char* key, double fs, double& number, fir::BandCurve& curve, std::string& text) {
  const Json& v = r.get(key);
  if (!v.is_string()) {
    number = r.finite(v, std::string("\"") + key + "\"");
    return;
  }
  text = v.get<std::string>();
  const std::string what = std::string("\"") + key + "\" " + firresp::quoted(text);
  std::string error;
  const std::optional<cli::Expression> e = cli::Expression::parse(text, fs > 0.0 ? fs : 1.0, error);
  if (!e) r.fail(what + ": " + error);
  if (e->uses_f()) {
    curve = e->curve();
    number = std::nan("");
    return;
  }
  number = e->at(0.0);
  if (!std::isfinite(number)) r.fail(what + " is not finite");
}

// Where a curve breaks its rule over the band (read as firopt reads it), in the file's unit.
void check_curve(const Reader& r, const char* key, const std::string& text, const fir::BandCurve& curve, double lower,
                 double upper, double fs, cli::CurveRule rule) {
  const std::optional<cli::CurveFault> fault = cli::curve_fault(curve, lower, upper, fs > 0.0 ? fs : 1.0, rule);
  if (!fault) return;
  std::string m = std::string("\"") + key + "\" " + firresp::quoted(text) + " " + fault->what +
                  " at f = " + cli::g_text(fault->f, 10) + (fs > 0.0 ? " Hz" : "");
  if (rule == cli::CurveRule::kWeight && fault->value < 0.0) m += " (" + cli::g_text(fault->value, 10) + ")";
  if (rule == cli::CurveRule::kNonZero && fault->value == 0.0) {
    m += ": a ripple target about it is relative to it, |A - D| / |D|";
  }
  r.fail(m);
}

ReportBand design_band(const Json& v, size_t index, double fs, FilterType type, const std::vector<double>& targets,
                       const std::string& name) {
  const std::string where = "band " + std::to_string(index + 1) + ": ";
  if (!v.is_object()) throw InputError(name, where + "is " + kind(v) + ", not an object");
  const Reader r(v, where, name);
  const double lower = r.number("lower"), upper = r.number("upper");
  ReportBand b;
  band_field(r, "value", fs, b.value, b.desired_curve, b.value_text);
  if (b.desired_curve && type == FilterType::kDifferentiator) {
    r.fail("\"value\" " + firresp::quoted(b.value_text) + ": a differentiator's value is its slope, a number");
  }
  if (r.get("weight").is_null()) {
    // Only a ripple target about a desired curve leaves a band without a weight: it is weighted
    // 1 / (T |D(f)|), T the band's entry of "targets", exactly as firopt weighed it.
    const auto target = v.find("target");
    const bool ripple = target != v.end() && target->is_object() && target->contains("ripple_db");
    if (!b.desired_curve || !ripple || index >= targets.size()) {
      r.fail(
          "\"weight\" is null: only a ripple target (\"target\": {\"ripple_db\": R}, and \"targets\") about a "
          "desired curve leaves a band without a weight");
    }
    const double t = targets[index];
    b.weight_curve = cli::relative_weight(t, b.desired_curve);
    b.weight = std::nan("");
    b.relative_target = t;
  } else {
    band_field(r, "weight", fs, b.weight, b.weight_curve, b.weight_text);
  }
  b.lower = fs > 0.0 ? lower / fs : lower;
  b.upper = fs > 0.0 ? upper / fs : upper;
  // In the units of the file: Hz with a sampling rate, cycles per sample without.
  const std::string rule = fs > 0.0 ? " Hz: edges are in Hz, 0 to half the sampling rate " + cli::g_text(fs, 10)
                                    : ": edges are in cycles per sample, 0 to 0.5";
  if (b.lower < 0.0) r.fail("lower edge " + cli::g_text(lower, 10) + " is below 0" + rule);
  if (b.upper < 0.0) r.fail("upper edge " + cli::g_text(upper, 10) + " is below 0" + rule);
  if (b.lower > 0.5)
    r.fail("lower edge " + cli::g_text(lower, 10) + " is beyond " + cli::g_text(fs > 0.0 ? fs / 2 : 0.5, 10) + rule);
  if (b.upper > 0.5)
    r.fail("upper edge " + cli::g_text(upper, 10) + " is beyond " + cli::g_text(fs > 0.0 ? fs / 2 : 0.5, 10) + rule);
  if (b.lower > b.upper) {
    r.fail("lower edge " + cli::g_text(lower, 10) + " is above the upper edge " + cli::g_text(upper, 10) +
           ": a band runs upwards");
  }
  if (b.desired_curve) {
    check_curve(r, "value", b.value_text, b.desired_curve, lower, upper, fs,
                b.relative_target > 0.0 ? cli::CurveRule::kNonZero : cli::CurveRule::kFinite);
  }
  if (b.weight_curve && b.relative_target == 0.0) {
    check_curve(r, "weight", b.weight_text, b.weight_curve, lower, upper, fs, cli::CurveRule::kWeight);
  }
  return b;
}

}  // namespace

JsonDesign parse_design_json(const std::string& text, const std::string& name) {
  const Json o = parse(text, name);
  if (!o.is_object()) throw InputError(name, std::string("not a firopt design: ") + kind(o) + ", not an object");
  const Reader r(o, "", name);
  JsonDesign d;
  DesignReport& rep = d.design;

  const long long taps = r.whole("taps", 3, kMaxTaps, "a design has 3 to " + std::to_string(kMaxTaps) + " taps here");
  rep.length = static_cast<int>(taps);
  rep.type = design_type(r.text("type"), r);
  rep.antisymmetric = rep.type != FilterType::kBandpass;
  rep.grid_density = r.whole("grid_density", 1, kMaxDesignDensity,
                             "firopt's grid density runs from 1 to " + std::to_string(kMaxDesignDensity));
  const Json& fs = r.get("fs");
  if (!fs.is_null()) {
    d.fs = r.finite(fs, "\"fs\"");
    if (!(d.fs > 0.0)) r.fail("\"fs\" is " + cli::g_text(d.fs, 10) + ": a sampling rate is above 0");
  }

  // Any number of bands, as firopt takes any number: the file's size bounds them.
  const Json& bands = r.get("bands");
  if (!bands.is_array()) r.fail(std::string("\"bands\" is ") + kind(bands) + ", not an array");
  if (bands.empty()) r.fail("\"bands\" is empty: a design has at least one band");
  d.deviation = r.number("deviation");
  if (d.deviation < 0.0) r.fail("\"deviation\" is " + cli::g_text(d.deviation, 10) + ", below 0");
  if (o.contains("targets")) {
    const Json& t = r.array("targets", bands.size(), "more than its " + std::to_string(bands.size()) + " bands");
    if (t.size() != bands.size())
      r.fail("\"targets\" holds " + std::to_string(t.size()) + " values for " + std::to_string(bands.size()) +
             " bands");
    for (size_t i = 0; i < t.size(); ++i) {
      const double x = r.finite(t[i], "\"targets\"[" + std::to_string(i) + "]");
      if (!(x > 0.0))
        r.fail("\"targets\"[" + std::to_string(i) + "] is " + cli::g_text(x, 10) + ": a target is above 0");
      d.targets.push_back(x);
    }
  }
  for (size_t b = 0; b < bands.size(); ++b) {
    ReportBand band = design_band(bands[b], b, d.fs, rep.type, d.targets, name);
    // firopt's bands ascend and touch at most, so that every point lies in one band or on the
    // edge two share, and the judgement's work grows with the points, not with the bands.
    if (b > 0 && band.lower < rep.bands.back().upper) {
      const Json& before = bands[b - 1];
      throw InputError(name, "band " + std::to_string(b + 1) + ": lower edge " +
                                 cli::g_text(bands[b]["lower"].get<double>(), 10) + " is below the upper edge " +
                                 cli::g_text(before["upper"].get<double>(), 10) + " of band " + std::to_string(b) +
                                 ": firopt's bands ascend and may only touch");
    }
    // The deviation of each band, dev / weight, as firopt computes it; a weight of 0 asks for
    // nothing, and its deviation is infinite as in firdesign's report.
    band.deviation = band.weight == 0.0 ? HUGE_VAL : d.deviation / band.weight;
    band.deviation_decimals = 8;
    if (band.weight_curve) {
      // Held to the design's deviation in weighted error: relative to the curve for a relative
      // target, dev T; otherwise the largest |A - D| firopt measured.
      band.level = d.deviation;
      band.deviation = band.relative_target > 0.0
                           ? d.deviation * band.relative_target
                           : Reader(bands[b], "band " + std::to_string(b + 1) + ": ", name).number("deviation");
    }
    rep.bands.push_back(band);
  }

  const long long passes = r.whole("passes", 0, 1000000, "a number of exchange passes from 0");
  rep.passes = static_cast<int>(passes);
  d.stop = r.text("stop");
  if (d.stop != "converged" && d.stop != "floor" && d.stop != "deviation fell" && d.stop != "pass limit") {
    r.fail("\"stop\" is " + firresp::quoted(d.stop) + ", not converged, floor, deviation fell or pass limit");
  }
  rep.failure_to_converge = d.stop != "converged";

  const size_t nz = static_cast<size_t>(cosine_terms(rep.length, rep.antisymmetric)) + 1;
  const Json& extremal =
      r.array("extremal_frequencies", nz,
              "more than the " + std::to_string(nz) + " of a length-" + std::to_string(taps) + " filter");
  for (size_t k = 0; k < extremal.size(); ++k) {
    const double f = r.finite(extremal[k], "\"extremal_frequencies\"[" + std::to_string(k) + "]");
    rep.extremal_frequencies.push_back(d.fs > 0.0 ? f / d.fs : f);
  }

  const Json& coefficients =
      r.array("coefficients", static_cast<size_t>(taps), "more than its " + std::to_string(taps) + " taps");
  if (coefficients.size() != static_cast<size_t>(taps)) {
    r.fail("\"coefficients\" holds " + std::to_string(coefficients.size()) + " values for " + std::to_string(taps) +
           " taps");
  }
  CoeffFile& c = d.coefficients;
  for (size_t k = 0; k < coefficients.size(); ++k) {
    const double h = r.finite(coefficients[k], "\"coefficients\"[" + std::to_string(k) + "]");
    c.taps.push_back(h);
    c.decimals.push_back(17);
    c.half_units.push_back(half_ulp(h));
  }
  rep.taps = c.taps;
  rep.tap_half_units = c.half_units;

  // What ships: the integers, when there are any. firopt's B runs from 1 to 31 and every k fits
  // 32 bits, so k 2^-B is exact.
  if (o.contains("quantized") || o.contains("frac_bits")) {
    d.frac_bits = static_cast<int>(r.whole("frac_bits", 1, 31, "firopt's fractional bits run from 1 to 31"));
    const Json& k = r.array("quantized", static_cast<size_t>(taps), "more than its " + std::to_string(taps) + " taps");
    if (k.size() != static_cast<size_t>(taps)) {
      r.fail("\"quantized\" holds " + std::to_string(k.size()) + " values for " + std::to_string(taps) + " taps");
    }
    const double step = std::ldexp(1.0, -d.frac_bits);
    for (size_t i = 0; i < k.size(); ++i) {
      const std::string where = "\"quantized\"[" + std::to_string(i) + "]";
      if (!k[i].is_number_integer()) r.fail(where + " is " + kind(k[i]) + ", not a whole number");
      const long long v = k[i].is_number_unsigned() && k[i].get<unsigned long long>() > (1ULL << 31)
                              ? (1LL << 32)
                              : k[i].get<long long>();
      if (v < -(1LL << 31) || v >= (1LL << 31)) r.fail(where + " is " + k[i].dump() + ": beyond 32 bits");
      d.quantized.taps.push_back(static_cast<double>(v) * step);
      d.quantized.decimals.push_back(17);
      d.quantized.half_units.push_back(0.5 * step);
    }
  }
  return d;
}

size_t design_grid_limit(int density, int nfcns, size_t bands) {
  return static_cast<size_t>(density) * static_cast<size_t>(nfcns) + 2 * bands + 1;
}

JsonDesign read_design_json(const std::string& path) { return parse_design_json(read_whole_file(path), path); }

}  // namespace firresp
