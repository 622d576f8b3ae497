#include "firresp/coeff_file.h"

#include <cctype>
#include <cmath>

#include "firresp/input_error.h"

namespace firresp {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string shown(const std::string& word) {
  std::string s = word.size() > 24 ? word.substr(0, 24) + "..." : word;
  for (char& c : s) {
    if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
  }
  return "\"" + s + "\"";
}

}  // namespace

CoeffFile parse_coeff_file(const std::string& text, const std::string& name) {
  CoeffFile file;
  size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    if (is_space(text[i])) {
      if (text[i] == '\n') ++line;
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    const std::string word = text.substr(start, i - start);
    double value = 0.0;
    int decimals = 0;
    if (!parse_decimal(word, value, decimals) || !std::isfinite(value)) {
      throw InputError(name, "line " + std::to_string(line) + ": coefficient " +
                                 std::to_string(file.taps.size() + 1) + " is not a number: " +
                                 shown(word));
    }
    file.taps.push_back(value);
    file.decimals.push_back(decimals);
  }
  if (file.taps.empty()) {
    throw InputError(name, text.empty() ? "empty file, no coefficients" : "no coefficients, only white space");
  }
  return file;
}

CoeffFile read_coeff_file(const std::string& path) { return parse_coeff_file(read_whole_file(path), path); }

}  // namespace firresp
