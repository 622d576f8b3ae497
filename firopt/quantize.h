// Fixed-point coefficients: each h rounded to the nearest multiple of 2^-B, the integer
// k = round(h 2^B) (halves away from zero, so that a symmetric or antisymmetric filter stays so
// and keeps its linear phase). h 2^B is exact in double (a power-of-two scaling), so the only
// rounding is the one asked for, and k 2^-B is exact again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace firopt {

constexpr int kMinFracBits = 1;
constexpr int kMaxFracBits = 31;

struct Quantized {
  std::vector<std::int64_t> k;  // the integers
  std::vector<double> taps;     // k 2^-B, the filter they make
  bool fits = true;             // every k within int32_t
  std::string overflow;         // otherwise: which coefficient, one line
  int width = 16;               // 16 or 32: the narrowest of int16_t and int32_t holding every k
};

Quantized quantize(const std::vector<double>& taps, int frac_bits);

}  // namespace firopt
