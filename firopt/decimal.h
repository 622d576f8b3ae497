// Numbers as text for people: the shortest decimal that reads back as the same double.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>

namespace firopt {

inline std::string shortest(double v) {
  char text[32];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

// Every double as "%.17g": enough digits to read back exactly, in any C or C++ compiler.
inline std::string exact(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

}  // namespace firopt
