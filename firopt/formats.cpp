/*
 * Builds the whole output of a design as one string, in the format format_design picks from the
 * request: plain coefficients, CSV rows, a JSON document or a C header. Every writer reads the
 * request (bands as given, their expression texts, fs, name, targets) and the candidate (its
 * doubles, or its quantized integers, which replace them whenever present). The JSON and C writers
 * first take the per-band deviations from band_deviations and pass them to written_errors, then
 * hand each band's error to band_db, so both formats report the same dB figures. target_report and
 * ratio_db are declared in the header for other callers as well.
 */
#include "firopt/formats.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/number_text.h"
#include "cli/units.h"
#include "engine/elementary.h"
#include "firopt/band_db.h"
#include "firopt/decimal.h"
#include "firopt/warnings.h"

namespace firopt {

namespace {

using Json = nlohmann::ordered_json;

// Quantized integers, when present, are written in place of the doubles; each double goes out as
// %.17g so that it reads back as the same value.
std::string text(const Written& w) {
  std::string s;
  if (w.design.quantized) {
    for (const std::int64_t k : w.design.quantized->k) s += std::to_string(k) + "\n";
  } else {
    for (const double h : w.design.taps) s += exact(h) + "\n";
  }
  return s;
}

// The header row tells a reader which column follows, integers or coefficients; indexes count from
// 0.
std::string csv(const Written& w) {
  if (w.design.quantized) {
    std::string s = "index,quantized\n";
    const std::vector<std::int64_t>& k = w.design.quantized->k;
    for (std::size_t i = 0; i < k.size(); ++i) s += std::to_string(i) + "," + std::to_string(k[i]) + "\n";
    return s;
  }
  std::string s = "index,coefficient\n";
  const std::vector<double>& h = w.design.taps;
  for (std::size_t i = 0; i < h.size(); ++i) s += std::to_string(i) + "," + exact(h[i]) + "\n";
  return s;
}

// A band's VALUE and WEIGHT as given: the expression, or the number. A weight drawn from a target
// relative to a desired curve has no one value.
std::string value_text(const Request& q, std::size_t i) {
  // An empty text means the band's value was given as a plain number, so the stored double is
  // written in its shortest form; otherwise the expression is repeated as typed.
  return q.texts[i].value.empty() ? shortest(q.given[i].value) : q.texts[i].value;
}
std::string weight_text(const Request& q, std::size_t i) {
  if (!q.texts[i].weight.empty()) return q.texts[i].weight;
  // A weight derived from a target and a desired curve varies with frequency, so the rule it
  // follows is written as text instead of a number.
  if (q.req.bands[i].weight_curve) return "1/(T |VALUE|)";
  return shortest(q.given[i].weight);
}
Json value_json(const Request& q, std::size_t i) {
  return q.texts[i].value.empty() ? Json(q.given[i].value) : Json(q.texts[i].value);
}
Json weight_json(const Request& q, std::size_t i) {
  if (!q.texts[i].weight.empty()) return Json(q.texts[i].weight);
  // The same case as in weight_text, written as JSON null because there is no single number.
  if (q.req.bands[i].weight_curve) return Json(nullptr);
  return Json(q.given[i].weight);
}
// The target as given: {"ripple_db": 0.1}, {"atten_db": 60} or {"dev": 0.001}.
Json target_json(const Target& t) {
  Json j;
  // The key follows the kind: kDev gives "dev", kRipple "ripple_db", and any other kind
  // "atten_db"; the value is the figure as given, not the bound derived from it.
  j[t.kind == TargetKind::kDev ? "dev" : t.kind == TargetKind::kRipple ? "ripple_db" : "atten_db"] = t.given;
  return j;
}

// null keeps each entry in its place in the per-target arrays when ratio_db has no value.
Json db_or_null(std::optional<double> v) { return v ? Json(*v) : Json(nullptr); }

// The unit is added only with an fs; without one the edges are in the request's own units.
std::string frequency_range(const Request& q, const fir::Band& given) {
  return shortest(given.lower) + " to " + shortest(given.upper) + (q.fs ? " Hz" : "");
}

// Two decimals, for margins and quantization costs in dB.
std::string db2(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.2f", v);
  return s;
}

// nlohmann writes a double in the shortest form that reads back as the same double.
std::string json(const Written& w) {
  const Request& q = w.request;
  const Candidate& d = w.design;
  Json bands = Json::array();
  const std::vector<double> deviations = band_deviations(q, d);
  const std::vector<double> errors = written_errors(q, d, deviations);
  for (const fir::Band& b : q.given) {
    // The array grows by exactly one band per pass, so its size is this band's index in q.given
    // and in deviations, errors, texts and targets.
    const std::size_t i = bands.size();
    const double deviation = deviations[i];
    Json band;
    band["lower"] = b.lower;
    band["upper"] = b.upper;
    band["value"] = value_json(q, i);
    band["weight"] = weight_json(q, i);
    if (!q.targets.empty()) band["target"] = target_json(q.targets[i]);
    band["deviation"] = deviation;
    // JSON has no infinity: a deviation of 0 has no figure in dB.
    band["deviation_db"] = deviation == 0.0 ? Json(nullptr) : Json(20.0 * fir::math::log10(deviation));
    // band_db decides, from this band's written error, whether it gets a ripple or an attenuation
    // figure; a null key means it gets neither.
    const BandDb db = band_db(q, bands.size(), errors[bands.size()]);
    if (db.key != nullptr) band[db.key] = db.db ? Json(*db.db) : Json(nullptr);
    bands.push_back(band);
  }
  Json extremal = Json::array();
  // The extremal frequencies are multiplied by fs when one is given, so that they come out in Hz
  // like the band edges.
  for (const double f : d.extremal) extremal.push_back(q.fs ? f * *q.fs : f);
  Json coefficients = Json::array();
  for (const double h : d.taps) coefficients.push_back(h);

  Json j;
  j["taps"] = q.req.taps;
  j["type"] = type_name(q.req.type);
  j["kind"] = cli::filter_kind(q.req.type, q.req.bands);
  // (N - 1) / 2 in floating point keeps the half sample of an even length: 85 taps give 42, 84
  // taps give 41.5.
  j["group_delay_samples"] = (q.req.taps - 1) / 2.0;
  j["group_delay_s"] = q.fs ? Json((q.req.taps - 1) / 2.0 / *q.fs) : Json(nullptr);
  j["grid_density"] = q.req.grid_density;
  j["fs"] = q.fs ? Json(*q.fs) : Json(nullptr);
  j["bands"] = bands;
  j["deviation"] = d.dev;
  j["passes"] = d.passes;
  j["stop"] = stop_name(d.stop);
  j["warnings"] = w.warnings;
  j["extremal_frequencies"] = extremal;
  j["coefficients"] = coefficients;
  if (d.quantized) {
    // frac_bits is read without a check, so a quantized design must come with frac_bits set in its
    // request.
    j["frac_bits"] = *q.frac_bits;
    j["quantized"] = d.quantized->k;
  }
  if (!q.targets.empty()) {
    Json targets = Json::array(), achieved = Json::array(), margin = Json::array();
    // targets, achieved and margin_db are parallel arrays with one entry per target in band order.
    // A margin is ratio_db(bound, achieved): a bound of 0.01 and an achieved 0.005 give 20 log10
    // 2, about 6.02 dB, and the value is positive whenever the target is met.
    const std::vector<double>& a = d.judged_achieved();
    for (std::size_t i = 0; i < q.targets.size(); ++i) {
      targets.push_back(q.targets[i].bound);
      achieved.push_back(a[i]);
      margin.push_back(db_or_null(ratio_db(q.targets[i].bound, a[i])));
    }
    j["targets"] = targets;
    j["achieved"] = achieved;
    j["margin_db"] = margin;
    j["meets"] = d.judged_meets();
    if (d.quantized) {
      Json unquantized = Json::array(), cost = Json::array();
      for (std::size_t i = 0; i < q.targets.size(); ++i) {
        unquantized.push_back(d.achieved[i]);
        // The cost compares the quantized error with the floating-point one: 0.002 against 0.001
        // gives about 6.02 dB lost to rounding; it is null when either is zero.
        cost.push_back(db_or_null(ratio_db(d.achieved_quantized[i], d.achieved[i])));
      }
      j["achieved_unquantized"] = unquantized;
      j["quantization_cost_db"] = cost;
    }
  }
  if (w.search) {
    const Search& s = *w.search;
    // Each length the search could not find is written as null, so the keys are always present
    // with --taps auto.
    j["estimated_taps"] = s.estimated ? Json(*s.estimated) : Json(nullptr);
    j["unquantized_taps"] = s.answer ? Json(*s.answer) : Json(nullptr);
    j["other_parity_taps"] = s.other_parity ? Json(*s.other_parity) : Json(nullptr);
    Json steps = Json::array();
    for (const SearchStep& step : s.steps) {
      Json e;
      e["taps"] = step.taps;
      e["meets"] = step.meets;
      // quantized_meets appears only when the search quantizes, and is null for steps where no
      // quantized result exists.
      if (s.quantizing) e["quantized_meets"] = step.meets_quantized ? Json(*step.meets_quantized) : Json(nullptr);
      steps.push_back(e);
    }
    j["search"] = steps;
  }
  // The document is indented by two spaces and ends with a newline, like the other formats.
  return j.dump(2) + "\n";
}

// Only ASCII a to z change; other bytes pass through unchanged, so the macro name keeps any other
// characters the name has.
std::string upper_case(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The float nearest h as a C float literal: 9 digits read back as the same float in any
// compiler, and a point or an exponent makes it a floating literal.
std::string float_literal(double h) {
  char text[32];
  // The value is rounded to float first, so the literal states exactly what the array will hold:
  // 0.1 becomes 0.100000001.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(static_cast<float>(h)));
  std::string s = text;
  // A whole number such as "1" would be an integer literal, and "1f" is not valid C, so ".0" makes
  // it "1.0f".
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s + "f";
}

// An expression inside a C comment: "*/" would end it.
std::string comment_safe(std::string text) {
  for (std::string::size_type at = text.find("*/"); at != std::string::npos; at = text.find("*/", at)) {
    text.replace(at, 2, "* /");
  }
  return text;
}

std::string c_array(const Written& w) {
  const Request& q = w.request;
  const Candidate& d = w.design;
  const std::string unit = q.fs ? " Hz" : "";
  const std::string kind = cli::filter_kind(q.req.type, q.req.bands);
  // Only bandpass filters have " filter" written after the kind in the first comment line.
  std::string s = "/* firopt: " + kind + (q.req.type == fir::FilterType::kBandpass ? " filter, " : ", ") +
                  std::to_string(q.req.taps) + " taps, grid density " + std::to_string(q.req.grid_density) +
                  ", group delay " + group_delay_text(q) + "\n";
  const std::vector<double> deviations = band_deviations(q, d);
  const std::vector<double> errors = written_errors(q, d, deviations);
  if (q.fs) s += " * sampling rate " + shortest(*q.fs) + " Hz\n";
  // A differentiator band gives a slope rather than a level, so the word changes to match.
  const char* const value = q.req.type == fir::FilterType::kDifferentiator ? "slope" : "value";
  for (size_t i = 0; i < q.given.size(); ++i) {
    const fir::Band& b = q.given[i];
    s += " * band " + std::to_string(i + 1) + ": " + shortest(b.lower) + " to " + shortest(b.upper) + unit + ", " +
         value + " " + comment_safe(value_text(q, i)) + ", weight " + comment_safe(weight_text(q, i)) + ", deviation " +
         shortest(deviations[i]) + band_db_text(q, i, errors[i]) + "\n";
  }
  s += " * deviation " + shortest(d.dev) + " (weighted), " + std::to_string(d.passes) + " passes, " +
       stop_name(d.stop) + "\n";
  // This line is written only when the search found a length; with quantization, the
  // floating-point length is added for comparison.
  if (w.search && w.search->answer) {
    s += " * the shortest length meeting the targets";
    if (d.quantized) s += " once quantized (" + std::to_string(*w.search->answer) + " in floating point)";
    s += "\n";
  }
  for (const std::string& line : target_report(q, d)) s += " * " + line + "\n";
  for (const std::string& warning : w.warnings) s += " * warning: " + warning + "\n";
  // The float note applies only to unquantized doubles; quantized integers are written as they
  // are.
  if (!d.quantized && q.ctype == CType::kFloat) s += " * the coefficients rounded to float\n";
  s += " */\n";
  // A drop-in header: guarded, its length a macro, and C99 and C++ without warnings.
  const std::string macro = upper_case(q.name);
  s += "#ifndef " + macro + "_H\n#define " + macro + "_H\n\n";
  if (d.quantized) s += "#include <stdint.h>\n\n";
  s += "#define " + macro + "_LENGTH " + std::to_string(q.req.taps) + "\n";
  if (d.quantized) s += "#define " + macro + "_FRAC_BITS " + std::to_string(*q.frac_bits) + "\n";
  const std::string size = "[" + macro + "_LENGTH]";
  if (d.quantized) {
    // The integer type comes from the quantized width: a width of 16 gives int16_t, which is why
    // stdint.h is included above.
    s += "static const int" + std::to_string(d.quantized->width) + "_t " + q.name + size + " = {\n";
    for (const std::int64_t k : d.quantized->k) {
      // -2^31 is not a literal of int (2147483648 is a long), so it is written as a sum.
      s += "    " + (k == -2147483648LL ? std::string("-2147483647 - 1") : std::to_string(k)) + ",\n";
    }
  } else if (q.ctype == CType::kFloat) {
    s += "static const float " + q.name + size + " = {\n";
    for (const double h : d.taps) s += "    " + float_literal(h) + ",\n";
  } else {
    s += "static const double " + q.name + size + " = {\n";
    for (const double h : d.taps) s += "    " + exact(h) + ",\n";
  }
  s += "};\n\n#endif /* " + macro + "_H */\n";
  return s;
}

}  // namespace

// !(x > 0) rejects zero, negative values and NaN alike, so the logarithm is only ever taken of a
// positive ratio: ratio_db(0.01, 0.001) is 20.
std::optional<double> ratio_db(double a, double b) {
  if (!(a > 0.0) || !(b > 0.0)) return std::nullopt;
  return 20.0 * fir::math::log10(a / b);
}

std::vector<std::string> target_report(const Request& q, const Candidate& d) {
  std::vector<std::string> lines;
  // A request without targets, or a design with no achieved errors, yields no lines.
  if (q.targets.empty() || d.achieved.empty()) return lines;
  const std::vector<double>& a = d.judged_achieved();
  for (std::size_t i = 0; i < q.targets.size(); ++i) {
    const Target& t = q.targets[i];
    std::string line = "band " + std::to_string(i + 1) + " (" + frequency_range(q, q.given[i]) + "): ";
    // A target in dB is reported in dB, the filter's figure first; the deviation it stands for
    // follows, as any deviation target is reported.
    const BandDb db = band_db(q, i, a[i]);
    // A dB target is reported in dB only when band_db gives the band a key; otherwise it falls
    // through to the plain wording below.
    const bool in_db = t.kind != TargetKind::kDev && db.key != nullptr;
    if (in_db) {
      const std::string what = db.key == std::string("ripple_db") ? "ripple " : "attenuation ";
      line += what + (db.db ? cli::g_text(*db.db, 4) + " dB" : std::string("unbounded")) + " (target " +
              cli::g_text(t.given, 6) + " dB), ";
    } else if (t.kind == TargetKind::kRipple) {
      line += "ripple target " + cli::g_text(t.given, 6) + " dB, ";
    } else if (t.kind == TargetKind::kAtten) {
      line += "atten target " + cli::g_text(t.given, 6) + " dB, ";
    }
    line += t.relative ? "relative dev " : "dev ";
    line += cli::g_text(a[i], 6) + " (target " + cli::g_text(t.bound, 6) + ")";
    const std::optional<double> margin = ratio_db(t.bound, a[i]);
    // An achieved error of zero leaves no finite margin, and this is reported as unbounded.
    line += margin ? ", margin " + db2(*margin) + " dB" : ", margin unbounded";
    if (d.quantized) {
      const std::optional<double> cost = ratio_db(d.achieved_quantized[i], d.achieved[i]);
      // The cost is left out entirely when either error is zero.
      if (cost) line += ", quantization cost " + db2(*cost) + " dB";
    }
    // Written as !(a <= bound) so that a NaN error is also reported as missed.
    if (!(a[i] <= t.bound)) line += " (missed)";
    lines.push_back(line);
  }
  return lines;
}

std::string format_design(const Written& w) {
  switch (w.request.format) {
    case Format::kText: return text(w);
    case Format::kCsv: return csv(w);
    case Format::kJson: return json(w);
    case Format::kC: return c_array(w);
  }
  // Reached only if the format holds a value outside the four enumerators; that case produces
  // empty output.
  return "";
}

}  // namespace firopt
