#include "driver/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace fir {

void rerror(const char* error_text) {
  std::printf("%s\n", error_text);
  std::fputs("...now exiting to system...\n", stdout);
  std::fflush(stdout);
  std::exit(1);
}

}  // namespace fir
