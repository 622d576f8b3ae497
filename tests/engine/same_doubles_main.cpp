// engine_same_doubles_avx2: the engine compiled with -mavx2 prints the doubles of the designs of
// same_doubles.cpp; engine_vector_width_test compares them with its own. Exit status 77: this
// processor has no AVX2 (nothing to compare).
#include <cstdio>

#include "tests/engine/same_doubles.h"

int main() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  if (!__builtin_cpu_supports("avx2")) return 77;
#endif
  std::fputs(enginetest::refined_doubles(1).c_str(), stdout);
  return 0;
}
