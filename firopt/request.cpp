/*
 * Turns a CommandLine, first filled in from any request file, into a Request, checking one option
 * at a time and stopping at the first broken rule with a single line in Checked::message. Each
 * band's text is split into fields, and its VALUE and WEIGHT are read as numbers or expressions in
 * f. Curves are checked over the band, and order and overlap against the band before it. Only
 * after every band passes are edges divided by the rate and targets resolved; --taps auto is
 * accepted only when targets exist.
 */
#include "firopt/request.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cli/expression.h"
#include "firopt/c_names.h"
#include "firopt/decimal.h"
#include "firopt/quantize.h"
#include "firopt/request_file.h"

namespace firopt {

namespace {

// A whole decimal number and nothing else, within int.
bool parse_int(const std::string& text, int& value) {
  // Leading whitespace is refused here because strtol would skip it and accept " 61".
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The explicit bounds matter where long is 64 bits: "3000000000" parses without ERANGE but does
  // not fit int.
  if (*end != '\0' || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L) return false;
  value = static_cast<int>(v);
  return true;
}

// A finite real number and nothing else (strtod's grammar: "inf" and "nan" read, then refused).
bool parse_real(const std::string& text, double& value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // Trailing text leaves end short of the terminator. "inf" and "nan" are read whole by strtod and
  // then refused by isfinite, as is an overflow such as "1e999".
  return *end == '\0' && std::isfinite(value);
}

// Makes an empty value visible in messages as '' rather than as nothing.
std::string quoted(const std::string& text) { return text.empty() ? "''" : text; }

// The fields of "LO,HI,VALUE[,WEIGHT]" or "LO,HI,VALUE,TARGET": split at the commas outside
// parentheses (a comma inside belongs to an expression).
std::vector<std::string> band_fields(const std::string& text) {
  // Starts with one empty field, so "" gives one empty field and "a," gives two. For
  // "0,0.1,sin(2,f),2" the comma inside the parentheses stays, giving four fields. A stray ')'
  // drives depth below zero, and commas still split there.
  std::vector<std::string> fields(1);
  int depth = 0;
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth <= 0) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// A band as typed: two finite edges, VALUE and WEIGHT each a number or an expression (checked
// later), or a target in place of the weight. `mixed` is set for a band that gives both a weight
// and a target.
struct TypedBand {
  double lower = 0.0, upper = 0.0;
  std::string value, weight;
  std::optional<Target> target;
};

bool parse_band(const std::string& text, TypedBand& band, bool& mixed) {
  const std::vector<std::string> fields = band_fields(text);
  // Set before the length check so that a five-field band such as "0,0.1,1,2,dev=0.01", where
  // exactly one of the last two looks like a target, is reported as giving both rather than as a
  // bad shape.
  mixed = fields.size() == 5 && (looks_like_target(fields[3]) != looks_like_target(fields[4]));
  if (fields.size() != 3 && fields.size() != 4) return false;
  if (!parse_real(fields[0], band.lower) || !parse_real(fields[1], band.upper)) return false;
  // VALUE must be present and must not itself look like a target.
  if (fields[2].empty() || looks_like_target(fields[2])) return false;
  band.value = fields[2];
  band.weight.clear();
  band.target.reset();
  if (fields.size() == 4) {
    if (looks_like_target(fields[3])) {
      Target t;
      if (!parse_target(fields[3], t)) return false;
      band.target = t;
    } else {
      if (fields[3].empty()) return false;
      band.weight = fields[3];
    }
  }
  return true;
}

// VALUE or WEIGHT of a band: a plain number (read as before, to the same double), or an expression,
// which is a constant when it does not use f. Returns the rule broken, or "".
std::string read_field(const std::string& what, const std::string& text, double fs, double& number,
                       fir::BandCurve& curve, std::string& expression) {
  curve = nullptr;
  expression.clear();
  // A plain number returns at once, with no curve and no expression text.
  if (parse_real(text, number)) return "";
  char* end = nullptr;
  // Rereading with strtod separates text that strtod consumes whole but that is not finite ("inf",
  // "nan", "1e999") from text to parse as an expression.
  std::strtod(text.c_str(), &end);
  if (!text.empty() && *end == '\0') return what + " \"" + text + "\" is not a finite number";  // inf, nan
  std::string error;
  const std::optional<cli::Expression> e = cli::Expression::parse(text, fs, error);
  if (!e) return what + " \"" + text + "\": " + error;
  // An expression without f is evaluated once, at 0, into number; its text is kept for display but
  // no curve is set.
  if (!e->uses_f()) {
    number = e->at(0.0);
    if (!std::isfinite(number)) return what + " \"" + text + "\" is not a finite number";
    expression = text;
    return "";
  }
  expression = text;
  curve = e->curve();
  return "";
}

// Where a curve is not finite (or, for a weight, negative) over [lo, hi] in the band's unit: the
// rule broken, or "".
std::string check_curve(const std::string& what, const std::string& text, const fir::BandCurve& curve, double lo,
                        double hi, double fs, bool weight, const std::optional<double>& rate) {
  const std::optional<cli::CurveFault> fault =
      cli::curve_fault(curve, lo, hi, fs, weight ? cli::CurveRule::kWeight : cli::CurveRule::kFinite);
  if (!fault) return "";
  // The fault's frequency gets " Hz" only when a rate was given. Its value is appended only when
  // finite, so a NaN is named by the fault text alone.
  std::string m = what + " \"" + text + "\" " + fault->what + " at f = " + shortest(fault->f) + (rate ? " Hz" : "");
  if (std::isfinite(fault->value)) m += " (" + shortest(fault->value) + ")";
  return m;
}

}  // namespace

std::vector<bool> Request::relative() const {
  std::vector<bool> r;
  for (const Target& t : targets) r.push_back(t.relative);
  // With no targets, every band reads as not relative, one entry per band.
  if (r.empty()) r.assign(req.bands.size(), false);
  return r;
}

const char* type_name(fir::FilterType type) { return cli::name_of(kTypeNames, type); }

Checked check_request(const CommandLine& given) {
  Checked c;
  // A copy, so the request file can fill options the command line left unset without changing
  // given.
  CommandLine line = given;
  if (line.request) {
    c.message = read_request_file(*line.request, line);
    if (!c.message.empty()) return c;
  }
  // Each refusal writes the option, the value and the rule into c, and returns c with no request
  // set.
  const auto refuse = [&c](const std::string& option, const std::string& value, const std::string& rule) {
    c.message = option + " " + quoted(value) + ": " + rule;
    return c;
  };
  Request r;

  const std::string taps_rule = "the length must be a whole number from " + std::to_string(kMinTaps) + " to " +
                                std::to_string(kMaxTaps) + ", or auto";
  if (!line.taps) {
    c.message = "--taps is required: " + taps_rule;
    return c;
  }
  r.classic = line.classic;
  if (*line.taps == "auto") {
    r.auto_taps = true;
  } else if (!parse_int(*line.taps, r.req.taps) || r.req.taps < kMinTaps || r.req.taps > kMaxTaps) {
    return refuse("--taps", *line.taps, taps_rule);
  }
  if (r.classic && r.req.taps > kMaxClassicTaps) {
    return refuse("--taps", *line.taps,
                  "with --classic the length must be at most " + std::to_string(kMaxClassicTaps) +
                      " (the console program's numerics)");
  }

  if (line.quantize) {
    int bits = 0;
    if (!parse_int(*line.quantize, bits) || bits < kMinFracBits || bits > kMaxFracBits) {
      return refuse("--quantize", *line.quantize,
                    "the fractional bits must be a whole number from " + std::to_string(kMinFracBits) + " to " +
                        std::to_string(kMaxFracBits));
    }
    r.frac_bits = bits;
  }

  if (line.type) {
    const std::optional<fir::FilterType> type = cli::value_named(kTypeNames, *line.type);
    if (!type) return refuse("--type", *line.type, "the type must be " + cli::names_in_words(kTypeNames));
    r.req.type = *type;
  }

  if (line.grid) {
    if (!parse_int(*line.grid, r.req.grid_density) || r.req.grid_density < kMinGrid || r.req.grid_density > kMaxGrid) {
      return refuse("--grid", *line.grid,
                    "the grid density must be a whole number from " + std::to_string(kMinGrid) + " to " +
                        std::to_string(kMaxGrid));
    }
  }

  if (line.fs) {
    double rate = 0.0;
    if (!parse_real(*line.fs, rate) || !(rate > 0.0)) {
      return refuse("--fs", *line.fs, "the sampling rate must be a finite number above 0");
    }
    r.fs = rate;
  }

  if (line.format) {
    const std::optional<Format> format = cli::value_named(kFormatNames, *line.format);
    if (!format) return refuse("--format", *line.format, "the format must be " + cli::names_in_words(kFormatNames));
    r.format = *format;
  }

  if (line.name) {
    const std::string rule = c_name_rule(*line.name);
    if (!rule.empty()) return refuse("--name", *line.name, rule);
    r.name = *line.name;
  }
  if (line.ctype) {
    const std::optional<CType> ctype = cli::value_named(kCTypeNames, *line.ctype);
    if (!ctype) return refuse("--ctype", *line.ctype, "the C type must be " + cli::names_in_words(kCTypeNames));
    // --quantize is read before --ctype, so this conflict can be seen here.
    if (r.frac_bits) {
      return refuse("--ctype", *line.ctype,
                    "with --quantize the C array holds integers of the narrowest type (int16_t or int32_t)");
    }
    r.ctype = *ctype;
  }
  if (line.output) {
    if (line.output->empty()) return refuse("--output", *line.output, "the file name must not be empty");
    r.output = *line.output;
  }

  if (line.bands.empty()) {
    c.message = "--band is required: at least one band LO,HI,VALUE[,WEIGHT]";
    return c;
  }
  // Edges are checked in the units they were given in, against the top edge in those units.
  const double top = r.fs ? *r.fs / 2.0 : 0.5;
  const std::string range = r.fs ? "0 to RATE/2 = " + shortest(top) + " Hz" : "0 to 0.5 cycles per sample";
  const double fs = r.fs ? *r.fs : 1.0;
  for (size_t i = 0; i < line.bands.size(); ++i) {
    const std::string& text = line.bands[i];
    // A band of a request is named by its place in the file; one typed with --band by its text.
    const auto band_refuse = [&](const std::string& rule) {
      if (i < line.band_labels.size()) {
        c.message = line.band_labels[i] + ": " + rule;
        return c;
      }
      return refuse("--band", text, rule);
    };
    TypedBand typed;
    bool mixed = false;
    if (!parse_band(text, typed, mixed)) {
      if (mixed) return band_refuse("a band takes a weight or a target, not both");
      return band_refuse(
          "a band must be LO,HI,VALUE[,WEIGHT] or LO,HI,VALUE,TARGET: two finite edges, VALUE and WEIGHT as numbers "
          "or expressions in f, or in place of WEIGHT a target dev=T, ripple=R or atten=A with a finite number "
          "above 0");
    }
    // The first band decides. If band 0 had a target, every later band needs one; if it had none,
    // no later band may have one.
    if (i > 0 && typed.target.has_value() != !r.targets.empty()) {
      return band_refuse("either every band carries a target (dev=T, ripple=R or atten=A) or none does");
    }
    if (typed.target) r.targets.push_back(*typed.target);
    fir::Band b;
    b.lower = typed.lower;
    b.upper = typed.upper;
    if (b.lower > b.upper) return band_refuse("the lower edge must not exceed the upper one");
    if (b.lower < 0.0 || b.upper > top) return band_refuse("edges must lie from " + range);
    BandText shown;
    std::string rule = read_field("VALUE", typed.value, fs, b.value, b.desired_curve, shown.value);
    if (rule.empty() && !typed.weight.empty()) {
      rule = read_field("WEIGHT", typed.weight, fs, b.weight, b.weight_curve, shown.weight);
    }
    if (!rule.empty()) return band_refuse(rule);
    if (b.desired_curve && r.req.type == fir::FilterType::kDifferentiator) {
      return band_refuse(
          "a differentiator's VALUE is its slope, a number (for a shaped antisymmetric response use --type hilbert, "
          "whose VALUE is the amplitude itself)");
    }
    if (b.shaped() && r.classic) {
      return band_refuse(
          "--classic designs constant bands only (the console program's numerics): VALUE and WEIGHT "
          "must not vary with f");
    }
    // The curves as the engine calls them, in cycles per sample; checked in the band's unit.
    if (b.desired_curve) {
      rule = check_curve("VALUE", typed.value, b.desired_curve, b.lower, b.upper, fs, false, r.fs);
      // A shaped VALUE leaves number NaN so nothing reads a constant from it; the curve alone
      // carries the value.
      b.value = std::nan("");
    }
    if (rule.empty() && b.weight_curve) {
      rule = check_curve("WEIGHT", typed.weight, b.weight_curve, b.lower, b.upper, fs, true, r.fs);
      b.weight = std::nan("");
    }
    if (!rule.empty()) return band_refuse(rule);
    // The negated test also refuses a NaN weight. A weight curve was already checked by
    // check_curve under the weight rule.
    if (!b.weight_curve && !(b.weight > 0.0)) return band_refuse("the weight must be above 0");
    if (i > 0) {
      const fir::Band& before = r.given.back();
      // The previous band is named the same way as the current one: by its label when it has one,
      // otherwise by its text.
      const std::string other = i - 1 < line.band_labels.size() ? line.band_labels[i - 1] : line.bands[i - 1];
      if (b.lower < before.lower) {
        return band_refuse("bands must be given in ascending order (it lies below " + other + ")");
      }
      // Equal edges pass: a band may start exactly where the previous one ends.
      if (b.lower < before.upper) {
        return band_refuse("bands must not overlap (it overlaps " + other + "; they may touch)");
      }
    }
    r.given.push_back(b);
    r.texts.push_back(shown);
  }

  // Each band is copied, so given keeps Hz while req.bands gets edge / RATE; for example, 12000 /
  // 48000 = 0.25.
  for (fir::Band b : r.given) {
    if (r.fs) {
      b.lower = b.lower / *r.fs;
      b.upper = b.upper / *r.fs;
    }
    r.req.bands.push_back(b);
  }
  if (!r.targets.empty()) {
    std::size_t band = 0;
    // resolve_targets reports through band which band broke a rule, and that index picks its label
    // or its --band text.
    const std::string rule = resolve_targets(r.req.type, r.targets, r.req.bands, r.given, band);
    if (!rule.empty()) {
      if (band < line.band_labels.size()) {
        c.message = line.band_labels[band] + ": " + rule;
        return c;
      }
      return refuse("--band", line.bands[band], rule);
    }
  }
  // Checked last, after targets resolve, so a band's fault is reported before this one.
  if (r.auto_taps && r.targets.empty()) {
    return refuse("--taps", *line.taps, "auto needs a target on every band (LO,HI,VALUE,dev=T, ripple=R or atten=A)");
  }
  c.request = std::move(r);
  return c;
}

}  // namespace firopt
