// Reading input files and strict decimal numbers.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/escape.h"
#include "firresp/input_error.h"

namespace firresp {

// Reads in 64 KiB chunks, so memory grows only with the bytes actually read; a file that cannot be
// opened throws InputError carrying the system's message for errno.
std::string read_whole_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw InputError(path, std::string("cannot open: ") + std::strerror(errno));
  std::string text;
  char buf[65536];
  size_t n;
  // One byte past the limit tells a file of exactly the limit from a larger one; a device such as
  // /dev/zero is cut off there too.
  while (text.size() <= kMaxFileBytes && (n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  // The error flag and errno are taken before fclose, which may change errno.
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (failed) throw InputError(path, std::string("cannot read: ") + std::strerror(err));
  if (text.size() > kMaxFileBytes) {
    throw InputError(path, "larger than the limit of " + std::to_string(kMaxFileBytes) + " bytes (1 MiB)");
  }
  return text;
}

// For callers that have no use for the unit of the last digit.
bool parse_decimal(const std::string& word, double& value, int& decimals) {
  double unit;
  return parse_decimal(word, value, decimals, unit);
}

// Accepts only an optional sign, digits, an optional '.' with digits (at least one digit in all),
// and an optional exponent with at least one digit. The whole word must match, so "1.5x" and "."
// fail. Gives decimals, the count of fraction digits, and unit = 10^(exponent - decimals), the
// value of one step in the last written digit: "1.25e2" has decimals 2 and exponent 2, so unit is
// 1.
bool parse_decimal(const std::string& word, double& value, int& decimals, double& unit) {
  size_t i = 0;
  const size_t n = word.size();
  auto digits = [&]() {
    const size_t start = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(word[i]))) ++i;
    return i - start;
  };
  if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
  size_t mantissa = digits();
  decimals = 0;
  if (i < n && word[i] == '.') {
    ++i;
    const size_t frac = digits();
    decimals = static_cast<int>(frac);
    mantissa += frac;
  }
  if (mantissa == 0) return false;
  long long exponent = 0;
  if (i < n && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    const size_t start = i;
    if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
    if (digits() == 0) return false;
    // An exponent with more than 18 digits counts as ±100000, which still drives unit to 0 or
    // HUGE_VAL below.
    if (!parse_whole(word.substr(start, i - start), exponent)) exponent = word[start] == '-' ? -100000 : 100000;
  }
  if (i != n) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  // Out of the double range: no coefficient or edge can be that large, so refuse it.
  if (errno == ERANGE && (value > 1.0 || value < -1.0)) return false;
  const long long e = exponent - decimals;
  // Clamping e keeps pow away from huge exponents; for instance "1e-500" gives unit 0.
  unit = e < -400 ? 0.0 : e > 400 ? HUGE_VAL : std::pow(10.0, static_cast<double>(e));
  return end == word.c_str() + n;
}

// At most 18 digits, so v stays below 10^18 and cannot overflow a long long; an empty word, or a
// sign alone, fails.
bool parse_whole(const std::string& word, long long& value) {
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i == word.size() || word.size() - i > 18) return false;
  long long v = 0;
  for (; i < word.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    v = 10 * v + (word[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

// Shows at most 32 characters, each passed through cli::append_escaped; "..." after the closing
// quote marks a cut.
std::string quoted(const std::string& word) {
  constexpr size_t kShown = 32;
  std::string s = "\"";
  for (size_t i = 0; i < word.size() && i < kShown; ++i) cli::append_escaped(s, word[i]);
  s += word.size() > kShown ? "\"..." : "\"";
  return s;
}

// Stops once the escaped text reaches 400 characters and then appends "...".
std::string one_line(const std::string& message) {
  constexpr size_t kLongest = 400;
  std::string s;
  for (char c : message) {
    cli::append_escaped(s, c);
    if (s.size() >= kLongest) {
      s += "...";
      break;
    }
  }
  return s;
}

}  // namespace firresp
