#include "driver/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace fir {

void rerror(const char* error_text) {
  std::printf("%s\n", error_text);
  std::fputs("...now exiting to system...\n", stdout);
  std::exit(output_status(1));
}

bool stdout_written() {
  // The error flag stays set from the first failed write, so one look sees them all.
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

int output_status(int status) {
  if (!stdout_written()) {
    std::fputs("Cannot write standard output\n", stderr);
    return 1;
  }
  return status;
}

}  // namespace fir
