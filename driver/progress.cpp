#include "driver/progress.h"

#include <cstdio>

namespace fir {

namespace {

constexpr int kPassesPerLine = 20;  // the pass numbers break their line after every 20th

}  // namespace

void ConsoleProgress::exchange_started() { std::fputs("Iteration", stdout); }

void ConsoleProgress::pass(int number) {
  std::printf(" %d", number);
  if (number % kPassesPerLine == 0) std::putchar('\n');
}

void print_stop(Stop stop) {
  switch (stop) {
    case Stop::kConverged:
    case Stop::kFloor:  // refined designs only
      break;
    case Stop::kDeviationFell:
      std::fputs(
          "   ********* FAILURE TO CONVERGE **********\n"
          "Probable cause is machine rounding error\n"
          "The impulse response may be correct\n"
          "Check with frequency response\n",
          stdout);
      break;
    case Stop::kPassLimit:
      std::fputs(
          "   ********* FAILURE TO CONVERGE **********\n"
          "Iteration limit of 25 reached\n"
          "The deviation may be larger than reported\n"
          "Check with frequency response\n",
          stdout);
      break;
  }
}

void print_accuracy_warning(double error) {
  // Same place and form as the exchange's own warnings: after the pass numbers.
  std::printf(
      "   ********* INACCURATE COEFFICIENTS **********\n"
      "The weighted error of the coefficients reaches %.6e\n"
      "The deviation understates the error of this filter\n"
      "Check with frequency response\n",
      error);
}

}  // namespace fir
