#include "firopt/request.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "firopt/c_names.h"
#include "firopt/decimal.h"
#include "firopt/quantize.h"

namespace firopt {

namespace {

// A whole decimal number and nothing else, within int.
bool parse_int(const std::string& text, int& value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L) return false;
  value = static_cast<int>(v);
  return true;
}

// A finite real number and nothing else (strtod's grammar: "inf" and "nan" read, then refused).
bool parse_real(const std::string& text, double& value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0' && std::isfinite(value);
}

std::string quoted(const std::string& text) { return text.empty() ? "''" : text; }

// "LO,HI,VALUE[,WEIGHT]" or "LO,HI,VALUE,TARGET": three finite numbers, then a weight or a
// target. `mixed` is set for a band that gives both a weight and a target.
bool parse_band(const std::string& text, fir::Band& band, std::optional<Target>& target, bool& mixed) {
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  mixed = fields.size() == 5 && (looks_like_target(fields[3]) != looks_like_target(fields[4]));
  if (fields.size() != 3 && fields.size() != 4) return false;
  double v[4] = {0.0, 0.0, 0.0, 1.0};
  for (size_t i = 0; i < 3; ++i) {
    if (!parse_real(fields[i], v[i])) return false;
  }
  target.reset();
  if (fields.size() == 4) {
    if (looks_like_target(fields[3])) {
      Target t;
      if (!parse_target(fields[3], t)) return false;
      target = t;
    } else if (!parse_real(fields[3], v[3])) {
      return false;
    }
  }
  band = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

std::vector<bool> Request::relative() const {
  std::vector<bool> r;
  for (const Target& t : targets) r.push_back(t.relative);
  if (r.empty()) r.assign(req.bands.size(), false);
  return r;
}

const char* type_name(fir::FilterType type) { return cli::name_of(kTypeNames, type); }

Checked check_request(const CommandLine& line) {
  Checked c;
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
  for (size_t i = 0; i < line.bands.size(); ++i) {
    const std::string& text = line.bands[i];
    fir::Band b;
    std::optional<Target> target;
    bool mixed = false;
    if (!parse_band(text, b, target, mixed)) {
      if (mixed) return refuse("--band", text, "a band takes a weight or a target, not both");
      return refuse("--band", text,
                    "a band must be LO,HI,VALUE[,WEIGHT] or LO,HI,VALUE,TARGET: three finite numbers, then "
                    "a weight or one of dev=T, ripple=R, atten=A with a finite number above 0");
    }
    if (i > 0 && target.has_value() != !r.targets.empty()) {
      return refuse("--band", text, "either every band carries a target (dev=T, ripple=R or atten=A) or none does");
    }
    if (target) r.targets.push_back(*target);
    if (b.lower > b.upper) return refuse("--band", text, "the lower edge must not exceed the upper one");
    if (b.lower < 0.0 || b.upper > top) return refuse("--band", text, "edges must lie from " + range);
    if (!(b.weight > 0.0)) return refuse("--band", text, "the weight must be above 0");
    if (i > 0) {
      const fir::Band& before = r.given.back();
      if (b.lower < before.lower) {
        return refuse("--band", text,
                      "bands must be given in ascending order (it lies below " + line.bands[i - 1] + ")");
      }
      if (b.lower < before.upper) {
        return refuse("--band", text, "bands must not overlap (it overlaps " + line.bands[i - 1] + "; they may touch)");
      }
    }
    r.given.push_back(b);
  }

  for (fir::Band b : r.given) {
    if (r.fs) {
      b.lower = b.lower / *r.fs;
      b.upper = b.upper / *r.fs;
    }
    r.req.bands.push_back(b);
  }
  if (!r.targets.empty()) {
    std::size_t band = 0;
    const std::string rule = resolve_targets(r.req.type, r.targets, r.req.bands, r.given, band);
    if (!rule.empty()) return refuse("--band", line.bands[band], rule);
  }
  if (r.auto_taps && r.targets.empty()) {
    return refuse("--taps", *line.taps, "auto needs a target on every band (LO,HI,VALUE,dev=T, ripple=R or atten=A)");
  }
  c.request = std::move(r);
  return c;
}

}  // namespace firopt
