// Numbers in messages and labels, written as printf writes them.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

// v with `digits` significant digits, in the shorter of fixed and scientific notation (%.*g).
inline std::string g_text(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

}  // namespace cli
