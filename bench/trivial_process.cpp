// The floor a whole run of firdesign is compared with: a plain C++ program that reads the same
// replies and prints the same bytes, with no design in between. It reads standard input to its
// end, writes a fixed copy of the expected report to standard output and of the expected
// coefficients to impulse.rmz. bench/run.sh --process generates the two included byte lists
// (expected_out.inc, expected_rmz.inc) for each design and compiles this file once per design.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

namespace {

const unsigned char kOut[] = {
#include "expected_out.inc"
};
const unsigned char kRmz[] = {
#include "expected_rmz.inc"
};

}  // namespace

int main() {
  const std::string replies((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  if (std::fwrite(kOut, 1, sizeof kOut, stdout) != sizeof kOut) return 1;
  std::FILE* f = std::fopen("impulse.rmz", "wb");
  if (f == nullptr) return 1;
  const bool written = std::fwrite(kRmz, 1, sizeof kRmz, f) == sizeof kRmz;
  if (std::fclose(f) != 0 || !written) return 1;
  return replies.empty() ? 1 : 0;
}
