// Reading input files and strict decimal numbers.
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "firresp/input_error.h"

namespace firresp {

std::string read_whole_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw InputError(path, std::string("cannot open: ") + std::strerror(errno));
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (failed) throw InputError(path, std::string("cannot read: ") + std::strerror(err));
  return text;
}

bool parse_decimal(const std::string& word, double& value, int& decimals) {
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
  if (i < n && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != n) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  // Out of the double range: no coefficient or edge can be that large, so refuse it.
  if (errno == ERANGE && (value > 1.0 || value < -1.0)) return false;
  return end == word.c_str() + n;
}

}  // namespace firresp
