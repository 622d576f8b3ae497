/*
 * Reads a text design report into a DesignReport: filter length, type title, grid density, pass
 * count and convergence failure, the first half of the impulse response with its mirror sign, the
 * band table and the extremal frequencies. parse_design_report trims each line and tests it
 * against every kind of line it knows, gathering rows that may run over several lines. Only after
 * the whole text is read does it check that the parts agree, rebuild every tap by mirroring and
 * build the bands. Each refusal throws InputError naming the file, most with the line.
 */
#include "firresp/design_report.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "cli/number_text.h"
#include "firresp/input_error.h"

namespace firresp {

namespace {

// LF, CR LF and a lone CR each end a line.
std::vector<std::string> split_lines(const std::string& text) {
  // Empty lines in the middle are kept, so line numbers in messages match the file; text ending in
  // a line break adds no empty last line.
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.push_back(cur);
      cur.clear();
      // Skipping the LF of a CR LF pair keeps it from ending a second, empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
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

std::string at_line(int line_no) { return "line " + std::to_string(line_no) + ": "; }

// A word of a band row that holds several %.8f values run together: each ends eight digits
// after its point. Returns false when the word is not made of such values.
bool split_run_together(const std::string& w, std::vector<double>& v, std::vector<int>& decimals) {
  size_t i = 0;
  std::vector<double> found;
  while (i < w.size()) {
    const size_t point = w.find('.', i);
    // Example: "0.100000000.20000000" splits at each point plus eight digits into 0.10000000 and
    // 0.20000000; a remainder with no point, or fewer than eight digits after one, refuses the
    // whole word.
    if (point == std::string::npos || point + 9 > w.size()) return false;
    double x;
    int d;
    if (!parse_decimal(w.substr(i, point + 9 - i), x, d)) return false;
    found.push_back(x);
    i = point + 9;
  }
  // The caller has already tried the word as one number, so a single piece means it is no run.
  if (found.size() < 2) return false;
  v.insert(v.end(), found.begin(), found.end());
  // Every split value is recorded with eight decimals, whatever parse_decimal reported.
  decimals.insert(decimals.end(), found.size(), 8);
  return true;
}

// The numbers after a row label. `infinite_ok` admits "inf" (the deviation of a weight-0 band).
std::vector<double> row_numbers(const std::string& rest, const std::string& name, int line_no, bool infinite_ok = false,
                                std::vector<int>* decimals = nullptr) {
  std::vector<double> v;
  std::vector<int> dec;
  for (const std::string& w : words(rest)) {
    double x;
    int d;
    if (parse_decimal(w, x, d)) {
      v.push_back(x);
      dec.push_back(d);
    } else if (infinite_ok && (w == "inf" || w == "-inf" || w == "nan" || w == "-nan")) {
      // "nan" is taken as +infinity and "-nan" as -infinity, each with 0 decimals, like "inf".
      v.push_back(w[0] == '-' ? -HUGE_VAL : HUGE_VAL);
      dec.push_back(0);
    } else if (!split_run_together(w, v, dec)) {
      throw InputError(name, at_line(line_no) + quoted(w) + " in the band table is not a number");
    }
    // Checked after every word, so an overlong row is refused before it grows further; the caller
    // also bounds the totals across lines.
    if (v.size() > static_cast<size_t>(kMaxBands)) {
      throw InputError(name, at_line(line_no) + "more than " + std::to_string(kMaxBands) + " bands");
    }
  }
  // One decimal count per value, in the values' order, and only when asked for.
  if (decimals != nullptr) decimals->insert(decimals->end(), dec.begin(), dec.end());
  return v;
}

// The whole number inside "H(" ... ")" at the start of `s`; false when there is none.
bool index_in_parentheses(const std::string& s, long long& j) {
  if (!starts_with(s, "H(")) return false;
  // The first ')' closes the index; the spaces in "H(  12)" are trimmed before the whole number is
  // read.
  const size_t close = s.find(')');
  if (close == std::string::npos) return false;
  return parse_whole(trim(s.substr(2, close - 2)), j);
}

void check_band(const ReportBand& b, size_t index, const std::string& name) {
  const std::string band = "band " + std::to_string(index + 1) + ": ";
  const std::string rule = ": edges are in cycles per sample, 0 to 0.5";
  // Edges must lie in 0..0.5 cycles per sample; lower may equal upper but not exceed it.
  if (b.lower < 0.0) throw InputError(name, band + "lower edge " + cli::g_text(b.lower, 10) + " is below 0" + rule);
  if (b.upper > 0.5) throw InputError(name, band + "upper edge " + cli::g_text(b.upper, 10) + " is beyond 0.5" + rule);
  if (b.lower > 0.5) throw InputError(name, band + "lower edge " + cli::g_text(b.lower, 10) + " is beyond 0.5" + rule);
  if (b.upper < 0.0) throw InputError(name, band + "upper edge " + cli::g_text(b.upper, 10) + " is below 0" + rule);
  if (b.lower > b.upper) {
    throw InputError(name, band + "lower edge " + cli::g_text(b.lower, 10) + " is above the upper edge " +
                               cli::g_text(b.upper, 10) + ": a band runs upwards");
  }
}

}  // namespace

const TypeNames* names_of(FilterType t) {
  for (const TypeNames& row : kTypeNames) {
    if (row.type == t) return &row;
  }
  return nullptr;
}

const char* type_name(FilterType t) {
  const TypeNames* row = names_of(t);
  // The fallback text stands for a type with no row in kTypeNames.
  return row != nullptr ? row->name : "antisymmetric, no type line";
}

fir::FilterType engine_type(FilterType t) {
  switch (t) {
    case FilterType::kBandpass: return fir::FilterType::kBandpass;
    case FilterType::kDifferentiator: return fir::FilterType::kDifferentiator;
    case FilterType::kHilbert:
    case FilterType::kOther: break;
  }
  // kHilbert and kOther both reach the engine as its Hilbert type, as would any value outside the
  // enumeration.
  return fir::FilterType::kHilbert;
}

fir::Band engine_band(const ReportBand& b) {
  fir::Band e{b.lower, b.upper, b.value, b.weight};
  e.desired_curve = b.desired_curve;
  e.weight_curve = b.weight_curve;
  return e;
}

// A curve, where set, takes precedence over the number, which for a shaped band read from JSON is
// NaN.
double desired_at(const ReportBand& b, double f) { return b.desired_curve ? b.desired_curve(f) : b.value; }
double weight_at(const ReportBand& b, double f) { return b.weight_curve ? b.weight_curve(f) : b.weight; }
// A band with no weight curve and a weight of 0 asks for nothing.
bool asks(const ReportBand& b) { return b.weight_curve || b.weight != 0.0; }
// A curve-weighted band carries its weighted limit in `level`; otherwise it is weight times
// deviation, e.g. weight 10 and deviation 0.001 give 0.01.
double weighted_deviation(const ReportBand& b) { return b.weight_curve ? b.level : b.weight * b.deviation; }

namespace {

fir::FilterType symmetry_type(bool antisymmetric) {
  // Only the symmetry reaches the engine, so linear_phase_case and cosine_terms answer alike for
  // every antisymmetric type.
  return antisymmetric ? fir::FilterType::kHilbert : fir::FilterType::kBandpass;
}

}  // namespace

fir::FilterCase linear_phase_case(int length, bool antisymmetric) {
  return fir::filter_case(length, symmetry_type(antisymmetric));
}

int cosine_terms(int length, bool antisymmetric) { return fir::cosine_terms(length, symmetry_type(antisymmetric)); }

DesignReport parse_design_report(const std::string& text, const std::string& name) {
  DesignReport r;
  const std::vector<std::string> lines = split_lines(text);
  // Only text with no characters has no lines: a lone line break still yields one empty line.
  if (lines.empty()) throw InputError(name, "empty file, not a design report");

  bool have_length = false, have_slope_row = false, centre = false;
  int type_lines = 0;
  // `half` holds the coefficient lines in order, the first half of the response, and `half_units`
  // the rounding allowed for each.
  std::vector<double> half, half_units;
  int sign_seen = 0;  // +1 for "= H(", -1 for "= -H("
  // Rows are appended from every line that carries them, so a table split over lines joins up;
  // counts are compared after the loop.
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
        long long pass = 0;
        // Every word must be a non-negative whole number; the last sets the pass count, capped at
        // 1000000.
        if (!parse_whole(x, pass) || pass < 0) {
          only_numbers = false;
          break;
        }
        r.passes = pass > 1000000 ? 1000000 : static_cast<int>(pass);
      }
      // Example: a line ending "... 19 20" may run on, so the next line is read as passes too; a
      // line ending 23, or any non-number such as the failure message, ends the progress.
      if (only_numbers && !w.empty() && r.passes % 20 == 0) in_progress = true;
    }
    if (t.find("FAILURE TO CONVERGE") != std::string::npos) r.failure_to_converge = true;

    for (const TypeNames& row : kTypeNames) {
      // Every matching title line counts, the same title twice included; more than one is refused
      // after the loop.
      if (t == row.report_title) r.type = row.type, ++type_lines;
    }

    if (starts_with(t, "Grid =")) {
      // The density as a number, whatever its size or form; whether firdesign could have laid
      // that grid is decided with the bands.
      const std::vector<std::string> w = words(t.substr(6));
      double g = 0.0;
      int d = 0;
      // The density may be written "16" or "16.0" but must be whole and at least 1; above 1e15 it
      // is clamped so the cast to long long stays in range.
      if (w.size() != 1 || !parse_decimal(w[0], g, d) || g < 1.0 || g != std::floor(g)) {
        throw InputError(name, at_line(line_no) + "the grid density " + (w.empty() ? "\"\"" : quoted(w[0])) +
                                   " is not a whole number from 1 up");
      }
      r.grid_density = g > 1e15 ? static_cast<long long>(1e15) : static_cast<long long>(g);
    }

    if (starts_with(t, "FILTER LENGTH =")) {
      const std::vector<std::string> w = words(t.substr(15));
      long long n = 0;
      // A second FILTER LENGTH line is refused even with the same value; `continue` keeps the line
      // from the other tests.
      if (have_length || w.size() != 1 || !parse_whole(w[0], n) || n < 1) {
        throw InputError(name, at_line(line_no) + "bad or repeated FILTER LENGTH line");
      }
      if (n > kMaxTaps) {
        throw InputError(name, at_line(line_no) + "a filter length of " + w[0] + ", more than the " +
                                   std::to_string(kMaxTaps) + " read");
      }
      r.length = static_cast<int>(n);
      have_length = true;
      continue;
    }

    if (starts_with(t, "H(")) {
      // "H(  j) = value = H(  k)", "H(  j) = value = -H(  k)" or the centre "H(  j) =  0.0".
      const std::string bad = at_line(line_no) + "malformed coefficient line";
      long long j = 0;
      if (!index_in_parentheses(t, j)) throw InputError(name, bad);
      const size_t eq = t.find('=');
      if (eq == std::string::npos) throw InputError(name, bad);
      const std::vector<std::string> rest = words(t.substr(eq + 1));
      // Indices must run 1, 2, 3 without a gap, and nothing may follow the centre line: once
      // `centre` is set, any further H( line is out of order.
      if (j != static_cast<long long>(half.size()) + 1 + (centre ? 1 : 0) || centre) {
        throw InputError(name, at_line(line_no) + "coefficient H(" + std::to_string(j) + ") out of order");
      }
      // The centre line carries no mirror and adds nothing to `half`.
      if (rest.size() == 1 && rest[0] == "0.0") {
        centre = true;
        continue;
      }
      double v, unit;
      int d;
      long long k = 0;
      // Half of the `unit` parse_decimal reports for the printed value is kept as that tap's
      // allowed rounding.
      if (rest.size() < 3 || !parse_decimal(rest[0], v, d, unit) || rest[1] != "=") throw InputError(name, bad);
      std::string mirror;
      // The words after the second '=' are joined without spaces, so "-H(" and "4)" become "-H(4)"
      // and the index reads as one.
      for (size_t q = 2; q < rest.size(); ++q) mirror += rest[q];
      int sign = 1;
      if (starts_with(mirror, "-")) {
        sign = -1;
        mirror = mirror.substr(1);
      }
      if (!index_in_parentheses(mirror, k)) throw InputError(name, bad);
      // All mirror lines must share one sign, since it decides the symmetry of the whole response.
      if (sign_seen != 0 && sign != sign_seen) {
        throw InputError(name, at_line(line_no) + "mirror sign differs from the lines before");
      }
      sign_seen = sign;
      // Example: in a length-7 filter H(2) must mirror H(6); a length given only after the
      // coefficient lines leaves this test undone.
      if (have_length && k != r.length + 1 - j) {
        throw InputError(name, at_line(line_no) + "H(" + std::to_string(j) + ") is mirrored to H(" + std::to_string(k) +
                                   "), not to H(" + std::to_string(r.length + 1 - j) + ") of a length-" +
                                   std::to_string(r.length) + " filter");
      }
      if (half.size() >= static_cast<size_t>(kMaxTaps)) {
        throw InputError(name, at_line(line_no) + "more than " + std::to_string(kMaxTaps) + " coefficients");
      }
      half.push_back(v);
      half_units.push_back(0.5 * unit);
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
      // Tested after DEVIATION IN DB, which shares this prefix; the row admits inf for a weight-0
      // band and keeps each value's decimals.
      auto v = row_numbers(t.substr(9), name, line_no, true, &dev_decimals);
      deviation.insert(deviation.end(), v.begin(), v.end());
    }
    if (lower.size() > static_cast<size_t>(kMaxBands) || upper.size() > static_cast<size_t>(kMaxBands) ||
        value.size() > static_cast<size_t>(kMaxBands) || weight.size() > static_cast<size_t>(kMaxBands) ||
        deviation.size() > static_cast<size_t>(kMaxBands)) {
      throw InputError(name, at_line(line_no) + "more than " + std::to_string(kMaxBands) + " bands");
    }

    // The section runs over the following lines until one begins with '*' or holds a word that is
    // not a decimal; numbers before such a word on that line are still taken.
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
        // Tested before the push, so up to kMaxTaps + 1 frequencies are taken here; the count is
        // held to nfcns + 1 after the loop.
        if (r.extremal_frequencies.size() > static_cast<size_t>(kMaxTaps)) {
          throw InputError(name,
                           at_line(line_no) + "more than " + std::to_string(kMaxTaps + 1) + " extremal frequencies");
        }
        r.extremal_frequencies.push_back(x);
      }
    }
  }

  if (!have_length) throw InputError(name, "not a design report: no \"FILTER LENGTH =\" line");
  if (type_lines > 1) throw InputError(name, "more than one filter type line");
  if (half.empty()) throw InputError(name, "no impulse response lines \"H(  1) = ...\"");

  // The mirror sign, not the title, decides the symmetry; the type lines are then held to agree
  // with it.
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
  const int nfcns = cosine_terms(n, r.antisymmetric);
  // Exactly nfcns coefficient lines are needed, plus a centre line just when the length is odd and
  // the response antisymmetric.
  if (static_cast<int>(half.size()) != nfcns || centre != (odd && r.antisymmetric)) {
    throw InputError(name, "a length-" + std::to_string(n) + (r.antisymmetric ? " antisymmetric" : " symmetric") +
                               " filter needs " + std::to_string(nfcns) + " coefficient lines" +
                               (odd && r.antisymmetric ? " and the centre 0.0" : "") + ", the report has " +
                               std::to_string(half.size()) + (centre ? " and a centre line" : ""));
  }
  if (r.extremal_frequencies.size() > static_cast<size_t>(nfcns + 1)) {
    throw InputError(name, std::to_string(r.extremal_frequencies.size()) + " extremal frequencies, more than the " +
                               std::to_string(nfcns + 1) + " of a length-" + std::to_string(n) + " filter");
  }
  r.taps.assign(static_cast<size_t>(n), 0.0);
  r.tap_half_units.assign(static_cast<size_t>(n), 0.0);
  // Each half value goes to its tap and its mirror, negated when antisymmetric; a tap no pair
  // reaches keeps the 0.0 from assign.
  for (int j = 0; j < nfcns; ++j) {
    const size_t a = static_cast<size_t>(j), b = static_cast<size_t>(n - 1 - j);
    r.taps[a] = half[a];
    r.taps[b] = r.antisymmetric ? -half[a] : half[a];
    r.tap_half_units[a] = r.tap_half_units[b] = half_units[a];
  }

  const size_t nb = lower.size();
  // The LOWER BAND EDGE row sets the band count every other row must match.
  if (nb == 0) throw InputError(name, "no band table (\"LOWER BAND EDGE\" row)");
  if (upper.size() != nb || value.size() != nb || weight.size() != nb || deviation.size() != nb) {
    throw InputError(name, "the band table rows do not all have " + std::to_string(nb) + " values");
  }
  // A DESIRED SLOPE row must appear exactly when the title is a differentiator's.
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
    // dev_decimals gains one entry per deviation value, so index b is in range once the counts
    // agree.
    band.deviation_decimals = dev_decimals[b];
    check_band(band, b, name);
    r.bands.push_back(band);
  }
  return r;
}

DesignReport read_design_report(const std::string& path) { return parse_design_report(read_whole_file(path), path); }

}  // namespace firresp
