// firdesign: one equiripple linear-phase FIR design per run, from the menu to "impulse.rmz".
#include <cmath>
#include <cstdio>

#include "driver/examples.h"
#include "driver/fatal.h"
#include "driver/keyboard.h"
#include "driver/menu.h"
#include "driver/reader.h"
#include "driver/validation.h"
#include "engine/accuracy.h"
#include "engine/design_state.h"
#include "engine/exchange.h"
#include "engine/grid.h"
#include "engine/unfold.h"
#include "output/impulse_file.h"
#include "output/report.h"

namespace {

bool design_is_finite(const double h[]) {
  if (!std::isfinite(fir::ds.dev)) return false;
  for (int j = 1; j <= fir::ds.nfcns; ++j) {
    if (!std::isfinite(h[j])) return false;
  }
  return true;
}

}  // namespace

int main() {
  static fir::DesignParams params;  // jtype 0 until filled
  static double h[fir::kHalfSlots];
  fir::Reader in(stdin);

  const int choice = fir::choose_from_menu(in);
  if (choice == 5) {
    fir::read_keyboard_design(in, params);
  } else {
    fir::fill_example(choice, params);
  }
  fir::validate_and_echo(params);

  fir::FilterCase fc;
  if (const char* refusal = fir::build_grid(params, fc)) fir::rerror(refusal);
  fir::remez(params.edge, params.nbands);
  fir::unfold(fc, h);
  if (!design_is_finite(h)) {
    std::putchar('\n');  // closes the line of pass numbers
    fir::rerror("Error: result not finite");
  }

  const fir::RecoveredAccuracy accuracy = fir::check_recovered_coefficients();
  if (accuracy.exceeds_deviation) {
    // Same place and form as the exchange's own warnings: after the pass numbers.
    std::printf("   ********* INACCURATE COEFFICIENTS **********\n"
                "The weighted error of the coefficients reaches %.6e\n"
                "The deviation understates the error of this filter\n"
                "Check with frequency response\n",
                accuracy.error);
  }

  fir::print_report(params, fc, h);
  return fir::output_status(fir::write_impulse_file(fc, h));
}
