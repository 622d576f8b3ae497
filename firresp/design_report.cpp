#include "firresp/design_report.h"

#include <cstdio>
#include <sstream>

#include "firresp/input_error.h"

namespace firresp {

namespace {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  std::string x;
  while (in >> x) w.push_back(x);
  return w;
}

// The numbers after a row label; a word that is not a number is an error.
std::vector<double> row_numbers(const std::string& rest, const std::string& name, int line_no,
                                std::vector<int>* decimals = nullptr) {
  std::vector<double> v;
  for (const std::string& w : words(rest)) {
    double x;
    int d;
    if (!parse_decimal(w, x, d)) {
      throw InputError(name, "line " + std::to_string(line_no) + ": \"" + w + "\" in the band table is not a number");
    }
    v.push_back(x);
    if (decimals != nullptr) decimals->push_back(d);
  }
  return v;
}

int significant_digits(const std::string& mantissa_word) {
  int n = 0;
  bool leading = true;
  for (char c : mantissa_word) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (c != '0') leading = false;
    if (!leading) ++n;
  }
  return n;
}

}  // namespace

const char* type_name(FilterType t) {
  switch (t) {
    case FilterType::kBandpass: return "bandpass";
    case FilterType::kDifferentiator: return "differentiator";
    case FilterType::kHilbert: return "Hilbert transformer";
    case FilterType::kOther: break;
  }
  return "antisymmetric, no type line";
}

DesignReport parse_design_report(const std::string& text, const std::string& name) {
  DesignReport r;
  const std::vector<std::string> lines = split_lines(text);
  if (lines.empty()) throw InputError(name, "empty file, not a design report");

  bool have_length = false, have_slope_row = false, centre = false;
  int type_lines = 0;
  std::vector<double> half;
  std::vector<int> half_digits;
  int sign_seen = 0;  // +1 for "= H(", -1 for "= -H("
  std::vector<double> lower, upper, value, weight, deviation;
  std::vector<int> dev_decimals;
  bool in_extremal = false;
  bool in_progress = false;

  for (size_t li = 0; li < lines.size(); ++li) {
    const int line_no = static_cast<int>(li) + 1;
    const std::string t = trim(lines[li]);

    // Progress of the exchange: "Iteration 1 2 3", pass numbers running on past a line break
    // after 20, possibly followed by the failure message on the same line.
    if (starts_with(t, "Iteration") || in_progress) {
      const std::vector<std::string> w = words(starts_with(t, "Iteration") ? t.substr(9) : t);
      in_progress = false;
      bool only_numbers = true;
      for (const std::string& x : w) {
        if (x.find_first_not_of("0123456789") != std::string::npos) {
          only_numbers = false;
          break;
        }
        r.passes = std::stoi(x.substr(0, 6));
      }
      if (only_numbers && !w.empty() && r.passes % 20 == 0) in_progress = true;
    }
    if (t.find("FAILURE TO CONVERGE") != std::string::npos) r.failure_to_converge = true;

    if (t == "BANDPASS FILTER") r.type = FilterType::kBandpass, ++type_lines;
    if (t == "DIFFERENTIATOR") r.type = FilterType::kDifferentiator, ++type_lines;
    if (t == "HILBERT TRANSFORMER") r.type = FilterType::kHilbert, ++type_lines;

    if (starts_with(t, "Grid =")) {
      int g = 0;
      if (std::sscanf(t.c_str() + 6, "%d", &g) == 1 && g > 0) r.grid_density = g;
    }

    if (starts_with(t, "FILTER LENGTH =")) {
      int n = 0;
      char extra = 0;
      if (have_length || std::sscanf(t.c_str() + 15, "%d %c", &n, &extra) != 1 || n < 1) {
        throw InputError(name, "line " + std::to_string(line_no) + ": bad or repeated FILTER LENGTH line");
      }
      r.length = n;
      have_length = true;
      continue;
    }

    if (starts_with(t, "H(")) {
      // "H(  j) = value = H(  k)", "H(  j) = value = -H(  k)" or the centre "H(  j) =  0.0".
      const std::vector<std::string> w = words(t);
      const std::string bad = "line " + std::to_string(line_no) + ": malformed coefficient line";
      int j = 0;
      if (std::sscanf(t.c_str(), "H(%d)", &j) != 1) throw InputError(name, bad);
      const size_t eq = t.find('=');
      if (eq == std::string::npos) throw InputError(name, bad);
      const std::vector<std::string> rest = words(t.substr(eq + 1));
      if (j != static_cast<int>(half.size()) + 1 + (centre ? 1 : 0) || centre) {
        throw InputError(name, "line " + std::to_string(line_no) + ": coefficient H(" + std::to_string(j) +
                                   ") out of order");
      }
      if (rest.size() == 1 && rest[0] == "0.0") {
        centre = true;
        continue;
      }
      double v;
      int d;
      int k = 0;
      if (rest.size() < 3 || !parse_decimal(rest[0], v, d) || rest[1] != "=") throw InputError(name, bad);
      std::string mirror;
      for (size_t q = 2; q < rest.size(); ++q) mirror += rest[q];
      int sign = 1;
      if (starts_with(mirror, "-")) {
        sign = -1;
        mirror = mirror.substr(1);
      }
      if (std::sscanf(mirror.c_str(), "H(%d)", &k) != 1) throw InputError(name, bad);
      if (sign_seen != 0 && sign != sign_seen) {
        throw InputError(name, "line " + std::to_string(line_no) + ": mirror sign differs from the lines before");
      }
      sign_seen = sign;
      if (have_length && k != r.length + 1 - j) {
        throw InputError(name, "line " + std::to_string(line_no) + ": H(" + std::to_string(j) +
                                   ") is mirrored to H(" + std::to_string(k) + "), not to H(" +
                                   std::to_string(r.length + 1 - j) + ") of a length-" +
                                   std::to_string(r.length) + " filter");
      }
      half.push_back(v);
      half_digits.push_back(significant_digits(rest[0]));
      continue;
    }

    if (starts_with(t, "LOWER BAND EDGE")) {
      auto v = row_numbers(t.substr(15), name, line_no);
      lower.insert(lower.end(), v.begin(), v.end());
    } else if (starts_with(t, "UPPER BAND EDGE")) {
      auto v = row_numbers(t.substr(15), name, line_no);
      upper.insert(upper.end(), v.begin(), v.end());
    } else if (starts_with(t, "DESIRED VALUE") || starts_with(t, "DESIRED SLOPE")) {
      if (starts_with(t, "DESIRED SLOPE")) have_slope_row = true;
      auto v = row_numbers(t.substr(13), name, line_no);
      value.insert(value.end(), v.begin(), v.end());
    } else if (starts_with(t, "WEIGHTING")) {
      auto v = row_numbers(t.substr(9), name, line_no);
      weight.insert(weight.end(), v.begin(), v.end());
    } else if (starts_with(t, "DEVIATION IN DB")) {
      // Derived from the row above; nothing to take.
    } else if (starts_with(t, "DEVIATION")) {
      auto v = row_numbers(t.substr(9), name, line_no, &dev_decimals);
      deviation.insert(deviation.end(), v.begin(), v.end());
    }

    if (t == "EXTREMAL FREQUENCIES") {
      in_extremal = true;
      continue;
    }
    if (in_extremal) {
      if (t.empty()) continue;  // the lone space that follows a full line of five
      if (t[0] == '*') {
        in_extremal = false;
        continue;
      }
      for (const std::string& w : words(t)) {
        double x;
        int d;
        if (!parse_decimal(w, x, d)) {
          in_extremal = false;
          break;
        }
        r.extremal_frequencies.push_back(x);
      }
    }
  }

  if (!have_length) throw InputError(name, "not a design report: no \"FILTER LENGTH =\" line");
  if (type_lines > 1) throw InputError(name, "more than one filter type line");
  if (half.empty()) throw InputError(name, "no impulse response lines \"H(  1) = ...\"");

  r.antisymmetric = sign_seen < 0;
  if (r.type == FilterType::kBandpass && r.antisymmetric) {
    throw InputError(name, "a bandpass report with an antisymmetric impulse response");
  }
  if (r.type != FilterType::kBandpass && type_lines > 0 && !r.antisymmetric) {
    throw InputError(name, std::string("a ") + type_name(r.type) + " report with a symmetric impulse response");
  }
  if (type_lines == 0 && !r.antisymmetric) {
    throw InputError(name, "no filter type line, and the response is symmetric");
  }
  const int n = r.length;
  const bool odd = n % 2 == 1;
  const int nfcns = n / 2 + ((odd && !r.antisymmetric) ? 1 : 0);
  if (static_cast<int>(half.size()) != nfcns || centre != (odd && r.antisymmetric)) {
    throw InputError(name, "a length-" + std::to_string(n) + (r.antisymmetric ? " antisymmetric" : " symmetric") +
                               " filter needs " + std::to_string(nfcns) + " coefficient lines" +
                               (odd && r.antisymmetric ? " and the centre 0.0" : "") + ", the report has " +
                               std::to_string(half.size()) + (centre ? " and a centre line" : ""));
  }
  r.taps.assign(static_cast<size_t>(n), 0.0);
  r.tap_digits.assign(static_cast<size_t>(n), 0);
  for (int j = 0; j < nfcns; ++j) {
    const size_t a = static_cast<size_t>(j), b = static_cast<size_t>(n - 1 - j);
    r.taps[a] = half[a];
    r.taps[b] = r.antisymmetric ? -half[a] : half[a];
    r.tap_digits[a] = r.tap_digits[b] = half_digits[a];
  }

  const size_t nb = lower.size();
  if (nb == 0) throw InputError(name, "no band table (\"LOWER BAND EDGE\" row)");
  if (upper.size() != nb || value.size() != nb || weight.size() != nb || deviation.size() != nb) {
    throw InputError(name, "the band table rows do not all have " + std::to_string(nb) + " values");
  }
  if (have_slope_row != (r.type == FilterType::kDifferentiator)) {
    throw InputError(name, have_slope_row ? "a DESIRED SLOPE row in a report that is not a differentiator's"
                                          : "a differentiator report without the DESIRED SLOPE row");
  }
  for (size_t b = 0; b < nb; ++b) {
    ReportBand band;
    band.lower = lower[b];
    band.upper = upper[b];
    band.value = value[b];
    band.weight = weight[b];
    band.deviation = deviation[b];
    band.deviation_decimals = dev_decimals[b];
    r.bands.push_back(band);
  }
  return r;
}

DesignReport read_design_report(const std::string& path) { return parse_design_report(read_whole_file(path), path); }

}  // namespace firresp
