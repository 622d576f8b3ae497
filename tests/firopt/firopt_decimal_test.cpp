// The shortest decimal of a double found with printf (for a C++ library without the
// floating-point std::to_chars: the page's) is std::to_chars's, character for character.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "firopt/decimal.h"

namespace {

std::string by_to_chars(double v) {
  char text[400];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

TEST(ShortestDecimal, PrintfGivesToCharsText) {
  // Fixed and scientific at the length where they swap, integers beyond 2^53, the ends of the
  // range, and every power of two (where the doubles below are closer than those above).
  std::vector<double> values = {0.0,
                                -0.0,
                                0.1,
                                0.3,
                                1e-4,
                                1.5e-4,
                                1e-5,
                                123456.0,
                                4000.0,
                                1e15,
                                1e16,
                                1e17,
                                1e20,
                                1e21,
                                1e22,
                                123e-7,
                                0.001,
                                24000.0,
                                5e-324,
                                2.2250738585072014e-308,
                                1.7976931348623157e308,
                                9.386540046431322e-05,
                                -0.0054,
                                969728693705784320.0,
                                3256937983961036488704.0};
  for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
  std::mt19937_64 bits(23);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t u = bits();
    double v;
    std::memcpy(&v, &u, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    values.push_back(std::round(static_cast<double>(u % 2000000001) - 1e9) / 1000.0);  // typed-in edges
  }
  for (const double v : values) {
    ASSERT_EQ(firopt::shortest_by_printf(v), by_to_chars(v)) << firopt::exact(v);
    ASSERT_EQ(firopt::shortest_by_printf(-v), by_to_chars(-v)) << firopt::exact(-v);
  }
}

}  // namespace
