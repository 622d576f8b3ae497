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
  std::string sign;
  if (c == '+' || c == '-') {
    sign = static_cast<char>(c);
    c = get();
  }
  // The value is 0.D x 10^point with D the significant digits. Only the first kKeptDigits are
  // kept, and whether any later digit is non-zero: a double's rounding boundaries (the halfway
  // points between neighbours) have at most 767 significant digits, so a value with more digits
  // rounds as its first 800 followed by a 1 when anything non-zero was cut. The digits beyond
  // only move `point`; memory stays bounded however long the reply.
  std::string kept;
  bool cut_nonzero = false;
  long long point = 0;
  int digits = 0;  // mantissa digits seen, counted up to 1: whether there is a number at all
  const auto mantissa_digit = [&](int d, bool fraction) {
    digits = 1;
    if (kept.empty() && d == '0') {
      if (fraction) --point;  // a leading zero after the point
      return;
    }
    if (kept.size() < kKeptDigits) {
      kept += static_cast<char>(d);
    } else if (d != '0') {
      cut_nonzero = true;
    }
    if (!fraction) ++point;
  };
  while (is_digit(c)) {
    mantissa_digit(c, false);
    c = get();
  }
  if (c == '.') {
    const int next = get();
    if (digits > 0 || is_digit(next)) {
      c = next;
      while (is_digit(c)) {
        mantissa_digit(c, true);
        c = get();
      }
    } else {
      unget(next);  // a lone point is not part of the number; c stays '.'
    }
  }
  if (digits == 0) {
    reject_word(sign, c);
    return kNotNumber;
  }
  if (c == 'e' || c == 'E') {
    const int c2 = get();
    int c3 = c2;
    if (c2 == '+' || c2 == '-') c3 = get();
    if (is_digit(c3)) {
      // Saturated far beyond any exponent that leaves a finite non-zero double.
      constexpr long long kExponentCap = 1000000000000LL;
      long long exponent = 0;
      c = c3;
      while (is_digit(c)) {
        exponent = exponent * 10 + (c - '0');
        if (exponent > kExponentCap) exponent = kExponentCap;
        c = get();
      }
      point += c2 == '-' ? -exponent : exponent;
    } else {
      // No exponent digits: the 'e' and any sign stay in the input.
      if (c3 != c2) unget(c3);
      unget(c2);
    }
  }
  unget(c);
  if (kept.empty()) {  // every digit 0: a zero of the sign typed
    value = sign == "-" ? -0.0 : 0.0;
    return kNumber;
  }
  // Beyond 10^+-100000 every value of 1 to 801 digits is infinite or 0 alike.
  constexpr long long kPointLimit = 100000;
  if (point > kPointLimit) point = kPointLimit;
  if (point < -kPointLimit) point = -kPointLimit;
  const std::string text = sign + "0." + kept + (cut_nonzero ? "1" : "") + "e" + std::to_string(point);
  double v = std::strtod(text.c_str(), nullptr);
  if (std::isinf(v)) v = v > 0 ? DBL_MAX : -DBL_MAX;
  value = v;
  return kNumber;
}

}  // namespace fir
