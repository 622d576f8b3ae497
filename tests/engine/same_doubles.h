// The doubles of a set of refined designs as text (every tap, the deviation and the extremal
// frequencies in hexadecimal floating point), for comparing builds of the engine: the test build
// and a second build of the engine sources compiled with -mavx2 (engine_same_doubles_avx2).
#pragma once

#include <string>

namespace enginetest {

// The designs' doubles on `threads` threads.
std::string refined_doubles(int threads);

}  // namespace enginetest
