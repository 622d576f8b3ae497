// What the console prints while and after the exchange runs.
#pragma once

#include "engine/design.h"

namespace fir {

// "Iteration", then every pass number, with a line break after every 20th.
class ConsoleProgress : public Progress {
 public:
  void exchange_started() override;
  void pass(int number) override;
};

// After the pass numbers: the failure-to-converge message of an exchange that stopped short
// (nothing for a converged one).
void print_stop(Stop stop);

// After the pass numbers: the warning that the coefficients miss the deviation.
void print_accuracy_warning(double error);

}  // namespace fir
