// Numbers as text for people: the shortest decimal that reads back as the same double.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace firopt {

// The shortest decimal as std::to_chars writes it, found with printf: the fewest significant
// digits that read back as v (the correctly rounded ones, or at the lower edge of a binade, where
// the doubles below are closer together, their neighbour a unit up or down), in the shorter of
// fixed and scientific notation, fixed on a tie; an integer in fixed notation has all its digits. For a C++ library
// without the floating-point to_chars (emscripten's); tested against it.
inline std::string shortest_by_printf(double v) {
  char text[40];
  if (v == 0.0 || v != v || v - v != 0.0) {  // zero, NaN, infinity: as printf
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
  const std::string sign = v < 0.0 ? "-" : "";
  std::string digits;  // significant digits, the first nonzero
  int exponent = 0;    // of the first digit
  for (int n = 1; n <= 17 && digits.empty(); ++n) {
    std::snprintf(text, sizeof text, "%.*e", n - 1, v < 0.0 ? -v : v);
    const std::string e = text;
    const std::string rounded = e.substr(0, 1) + (n > 1 ? e.substr(2, static_cast<std::size_t>(n - 1)) : "");
    const int power = std::atoi(e.c_str() + e.find('e') + 1);
    for (const int step : {0, -1, 1}) {
      std::string d =
          std::to_string(std::strtoull(rounded.c_str(), nullptr, 10) + static_cast<unsigned long long>(step));
      if (step != 0 && (d.size() != rounded.size() || d[0] == '0')) continue;  // left n digits
      const std::string back = sign + d + "e" + std::to_string(power - (n - 1));
      if (std::strtod(back.c_str(), nullptr) == v) {
        digits = d;
        exponent = power;
        break;
      }
    }
  }
  const int n = static_cast<int>(digits.size());
  std::string sci = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + "e" + (exponent < 0 ? "-" : "+");
  const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
  sci += (power.size() < 2 ? "0" : "") + power;
  std::string fixed;
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (exponent >= n - 1) {  // an integer: printf's digits, every one of them exact
    char whole[320];
    std::snprintf(whole, sizeof whole, "%.0f", v < 0.0 ? -v : v);
    fixed = whole;
  } else {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  return sign + (fixed.size() <= sci.size() ? fixed : sci);
}

inline std::string shortest(double v) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char text[32];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
#else
  return shortest_by_printf(v);
#endif
}

// Every double as "%.17g": enough digits to read back exactly, in any C or C++ compiler.
inline std::string exact(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

}  // namespace firopt
