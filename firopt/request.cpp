#include "firopt/request.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "firopt/decimal.h"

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

bool c_identifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (const char c : s) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

std::string quoted(const std::string& text) { return text.empty() ? "''" : text; }

// "LO,HI,VALUE[,WEIGHT]": three or four finite numbers.
bool parse_band(const std::string& text, fir::Band& band) {
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (fields.size() != 3 && fields.size() != 4) return false;
  double v[4] = {0.0, 0.0, 0.0, 1.0};
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!parse_real(fields[i], v[i])) return false;
  }
  band = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

const char* type_name(fir::FilterType type) {
  switch (type) {
    case fir::FilterType::kBandpass: return "bandpass";
    case fir::FilterType::kDifferentiator: return "differentiator";
    case fir::FilterType::kHilbert: return "hilbert";
  }
  return "";
}

Checked check_request(const CommandLine& line) {
  Checked c;
  const auto refuse = [&c](const std::string& option, const std::string& value, const std::string& rule) {
    c.message = option + " " + quoted(value) + ": " + rule;
    return c;
  };
  Request r;

  const std::string taps_rule =
      "the length must be a whole number from " + std::to_string(kMinTaps) + " to " + std::to_string(kMaxTaps);
  if (!line.taps) {
    c.message = "--taps is required: " + taps_rule;
    return c;
  }
  if (!parse_int(*line.taps, r.spec.taps) || r.spec.taps < kMinTaps || r.spec.taps > kMaxTaps) {
    return refuse("--taps", *line.taps, taps_rule);
  }
  r.classic = line.classic;
  if (r.classic && r.spec.taps > kMaxClassicTaps) {
    return refuse("--taps", *line.taps,
                  "with --classic the length must be at most " + std::to_string(kMaxClassicTaps) +
                      " (the console program's numerics)");
  }

  if (line.type) {
    if (*line.type == "bandpass") {
      r.spec.type = fir::FilterType::kBandpass;
    } else if (*line.type == "differentiator") {
      r.spec.type = fir::FilterType::kDifferentiator;
    } else if (*line.type == "hilbert") {
      r.spec.type = fir::FilterType::kHilbert;
    } else {
      return refuse("--type", *line.type, "the type must be bandpass, differentiator or hilbert");
    }
  }

  if (line.grid) {
    if (!parse_int(*line.grid, r.spec.grid_density) || r.spec.grid_density < kMinGrid ||
        r.spec.grid_density > kMaxGrid) {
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
    if (*line.format == "text") {
      r.format = Format::kText;
    } else if (*line.format == "csv") {
      r.format = Format::kCsv;
    } else if (*line.format == "json") {
      r.format = Format::kJson;
    } else if (*line.format == "c") {
      r.format = Format::kC;
    } else {
      return refuse("--format", *line.format, "the format must be text, csv, json or c");
    }
  }

  if (line.name) {
    if (!c_identifier(*line.name)) {
      return refuse("--name", *line.name,
                    "the name must be a C identifier (letters, digits and _, not starting with a digit)");
    }
    r.name = *line.name;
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
    if (!parse_band(text, b)) {
      return refuse("--band", text, "a band must be LO,HI,VALUE[,WEIGHT]: three or four finite numbers");
    }
    if (b.lower > b.upper) return refuse("--band", text, "the lower edge must not exceed the upper one");
    if (b.lower < 0.0 || b.upper > top) return refuse("--band", text, "edges must lie from " + range);
    if (!(b.weight > 0.0)) return refuse("--band", text, "the weight must be above 0");
    if (i > 0) {
      const fir::Band& before = r.given.back();
      if (b.lower < before.lower) {
        return refuse("--band", text, "bands must be given in ascending order (it lies below " +
                                          line.bands[i - 1] + ")");
      }
      if (b.lower < before.upper) {
        return refuse("--band", text, "bands must not overlap (it overlaps " + line.bands[i - 1] +
                                          "; they may touch)");
      }
    }
    r.given.push_back(b);
  }

  for (fir::Band b : r.given) {
    if (r.fs) {
      b.lower = b.lower / *r.fs;
      b.upper = b.upper / *r.fs;
    }
    r.spec.bands.push_back(b);
  }
  c.request = std::move(r);
  return c;
}

}  // namespace firopt
