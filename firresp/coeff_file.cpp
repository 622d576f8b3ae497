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
    if (!parse_decimal(word, value, decimals, unit) || !std::isfinite(value)) {
      throw InputError(name, "line " + std::to_string(line) + ": coefficient " + std::to_string(file.taps.size() + 1) +
                                 " is not a number: " + quoted(word));
    }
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

}  // namespace firresp
