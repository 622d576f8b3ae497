#include "driver/reader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace fir {

namespace {

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

Reader::Reader(std::FILE* in, std::FILE* flush_first) : in_(in), flush_first_(flush_first) {}

int Reader::get() {
  if (npending_ > 0) return pending_[--npending_];
  return std::getc(in_);
}

void Reader::unget(int c) {
  if (c != EOF && npending_ < 4) pending_[npending_++] = c;
}

int Reader::skip_space() {
  if (flush_first_ != nullptr) std::fflush(flush_first_);
  int c = get();
  while (is_space(c)) c = get();
  return c;
}

void Reader::reject_word(const std::string& taken, int c) {
  int n = 0;
  for (char t : taken) {
    if (n < kRejectedBytes) rejected_[n++] = t;
  }
  while (c != EOF && !is_space(c)) {
    if (n < kRejectedBytes) rejected_[n++] = static_cast<char>(c);
    c = get();
  }
  rejected_[n] = '\0';
}

Reader::Status Reader::read_int(int& value) {
  int c = skip_space();
  if (c == EOF) return kEnd;
  std::string taken;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    taken += static_cast<char>(c);
    c = get();
  }
  if (!is_digit(c)) {
    reject_word(taken, c);
    return kNotNumber;
  }
  // Magnitude capped just past the int range, so the accumulation cannot overflow.
  const long long cap = static_cast<long long>(INT_MAX) + 1;
  long long v = 0;
  while (is_digit(c)) {
    v = v * 10 + (c - '0');
    if (v > cap) v = cap;
    c = get();
  }
  unget(c);
  if (negative) {
    value = static_cast<int>(-v);  // -cap is INT_MIN
  } else {
    value = v > INT_MAX ? INT_MAX : static_cast<int>(v);
  }
  return kNumber;
}

Reader::Status Reader::read_real(double& value) {
  int c = skip_space();
  if (c == EOF) return kEnd;
  std::string s;
  if (c == '+' || c == '-') {
    s += static_cast<char>(c);
    c = get();
  }
  int digits = 0;
  while (is_digit(c)) {
    s += static_cast<char>(c);
    ++digits;
    c = get();
  }
  if (c == '.') {
    const int next = get();
    if (digits > 0 || is_digit(next)) {
      s += '.';
      c = next;
      while (is_digit(c)) {
        s += static_cast<char>(c);
        ++digits;
        c = get();
      }
    } else {
      unget(next);  // a lone point is not part of the number; c stays '.'
    }
  }
  if (digits == 0) {
    reject_word(s, c);
    return kNotNumber;
  }
  if (c == 'e' || c == 'E') {
    const int c2 = get();
    int c3 = c2;
    if (c2 == '+' || c2 == '-') c3 = get();
    if (is_digit(c3)) {
      s += 'e';
      if (c3 != c2) s += static_cast<char>(c2);
      c = c3;
      while (is_digit(c)) {
        s += static_cast<char>(c);
        c = get();
      }
    } else {
      // No exponent digits: the 'e' and any sign stay in the input.
      if (c3 != c2) unget(c3);
      unget(c2);
    }
  }
  unget(c);
  double v = std::strtod(s.c_str(), nullptr);
  if (std::isinf(v)) v = v > 0 ? DBL_MAX : -DBL_MAX;
  value = v;
  return kNumber;
}

}  // namespace fir
