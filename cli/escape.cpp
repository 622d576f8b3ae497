/*
 * Copies text, writing each control, DEL or high byte as a hex escape.
 */
#include "cli/escape.h"

#include <cstdio>

namespace cli {

void append_escaped(std::string& out, char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x20 || u >= 0x7f) {
    char buf[8];
    // Four characters and the terminator fit in buf: a newline, 0x0A, becomes \x0A.
    std::snprintf(buf, sizeof buf, "\\x%02X", u);
    out += buf;
  } else {
    out += c;
  }
}

std::string escaped(const std::string& text) {
  std::string s;
  for (const char c : text) append_escaped(s, c);
  return s;
}

}  // namespace cli
