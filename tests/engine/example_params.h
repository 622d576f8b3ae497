// The Design parameters of a built-in example (menu choice 1..4).
#pragma once

#include "driver/design_params.h"
#include "driver/examples.h"

namespace enginetest {

inline fir::DesignParams example(int choice) {
  fir::DesignParams p;
  fir::fill_example(choice, p);
  return p;
}

}  // namespace enginetest
