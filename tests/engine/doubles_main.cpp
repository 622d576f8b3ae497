// engine_doubles: the doubles of the designs of same_doubles.cpp on one thread, as text. Built
// natively and in WebAssembly (the designer page's build), whose outputs tests/web compares.
#include <cstdio>

#include "tests/engine/same_doubles.h"

int main() {
  std::fputs(enginetest::refined_doubles(1).c_str(), stdout);
  return 0;
}
