/*
 * Reads a filter's coefficients from text. Each word separated by white space becomes one
 * coefficient, kept with its count of written decimals and half the unit of its last digit as its
 * rounding. A CSV list with an "index,coefficient" or "index,quantized" header is checked row by
 * row; its values are joined one per line and go through the same word parser. Integer
 * coefficients are scaled by 2^-frac_bits, with half a step as their rounding. Every refusal
 * throws InputError naming the source.
 */
#include "firresp/coeff_file.h"

#include <cmath>

#include "firresp/input_error.h"

namespace firresp {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

CoeffFile parse_coeff_file(const std::string& text, const std::string& name) {
  CoeffFile file;
  size_t i = 0;
  int line = 1;
  // Each pass either skips one white-space character, counting line ends, or takes one whole word
  // as the next coefficient.
  while (i < text.size()) {
    if (is_space(text[i])) {
      // CR LF, LF and a lone CR each end one line.
      if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++line;
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    const std::string word = text.substr(start, i - start);
    double value = 0.0, unit = 0.0;
    int decimals = 0;
    // A word that parses but yields an infinite or NaN value is refused as well; the coefficient
    // is numbered from 1 by its position.
    if (!parse_decimal(word, value, decimals, unit) || !std::isfinite(value)) {
      throw InputError(name, "line " + std::to_string(line) + ": coefficient " + std::to_string(file.taps.size() + 1) +
                                 " is not a number: " + quoted(word));
    }
    // The check comes before the push, so exactly kMaxTaps coefficients are accepted and the next
    // word throws.
    if (file.taps.size() == static_cast<size_t>(kMaxTaps)) {
      throw InputError(name, "more than " + std::to_string(kMaxTaps) + " coefficients, the longest filter read");
    }
    file.taps.push_back(value);
    file.decimals.push_back(decimals);
    file.half_units.push_back(0.5 * unit);
  }
  if (file.taps.empty()) {
    throw InputError(name, text.empty() ? "empty file, no coefficients" : "no coefficients, only white space");
  }
  return file;
}

CoeffFile read_coeff_file(const std::string& path) { return parse_coeff_file(read_whole_file(path), path); }

CoeffFile parse_coefficient_list(const std::string& text, const std::string& name, bool& integers) {
  integers = false;
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Only text whose first non-blank characters are "index," is read as CSV; anything else is
  // parsed as plain words.
  if (first == std::string::npos || text.compare(first, 6, "index,") != 0) return parse_coeff_file(text, name);
  // CSV: the header names the column, each row is its index and its value.
  std::string values;
  size_t line_start = first;
  int line = 0;
  long long expected = -1;
  while (line_start < text.size()) {
    size_t end = text.find_first_of("\r\n", line_start);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(line_start, end - line_start);
    // A CR LF pair ends one row. At the end of the text, end equals its size, so line_start moves
    // past it and the loop stops.
    line_start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++line;
    if (row.find_first_not_of(" \t") == std::string::npos) continue;
    const size_t comma = row.find(',');
    // The first non-blank row is the header; its text after the first comma must be exactly
    // "coefficient" or "quantized".
    if (expected < 0) {
      const std::string column = comma == std::string::npos ? "" : row.substr(comma + 1);
      if (column != "coefficient" && column != "quantized") {
        throw InputError(name, "line 1: a CSV header \"index,coefficient\" or \"index,quantized\", not " + quoted(row));
      }
      integers = column == "quantized";
      expected = 0;
      continue;
    }
    // Row n must start with the decimal text of n, with no sign or leading zero, and hold exactly
    // one comma. For example, "2,0.125" is accepted as the third row, while "02,0.125" is refused.
    if (comma == std::string::npos || row.substr(0, comma) != std::to_string(expected) ||
        row.find(',', comma + 1) != std::string::npos) {
      throw InputError(name, "line " + std::to_string(line) + ": a row \"" + std::to_string(expected) +
                                 ",VALUE\", not " + quoted(row));
    }
    // In the joined text, line k holds the value of index k-1, so line numbers reported by
    // parse_coeff_file count data rows.
    values += row.substr(comma + 1) + "\n";
    ++expected;
  }
  if (values.empty()) throw InputError(name, "a CSV header and no coefficients");
  return parse_coeff_file(values, name);
}

CoeffFile from_integers(const CoeffFile& k, int frac_bits, const std::string& name) {
  CoeffFile h;
  // For example, frac_bits 15 gives step 1/32768, so k = 16384 reads as 0.5 with rounding 1/65536.
  const double step = std::ldexp(1.0, -frac_bits);
  for (size_t i = 0; i < k.taps.size(); ++i) {
    const double v = k.taps[i];
    // A value must be whole and lie within -2^31..2^31; both ends are accepted.
    if (v != std::floor(v) || std::fabs(v) > 2147483648.0) {
      throw InputError(name,
                       "coefficient " + std::to_string(i + 1) +
                           " is not a whole number within 32 bits, as --quantize reads them: " + std::to_string(v));
    }
    h.taps.push_back(v * step);
    h.decimals.push_back(17);
    h.half_units.push_back(0.5 * step);
  }
  return h;
}

}  // namespace firresp
