// firdesign: one equiripple linear-phase FIR design per run, from the menu to "impulse.rmz".
#include <unistd.h>

#include <cstdio>

#include "driver/examples.h"
#include "driver/fatal.h"
#include "driver/keyboard.h"
#include "driver/menu.h"
#include "driver/progress.h"
#include "driver/reader.h"
#include "driver/refusal_text.h"
#include "driver/validation.h"
#include "engine/design.h"
#include "output/impulse_file.h"
#include "output/report.h"

int main() {
  // Into a file or pipe the report goes out in one write, not in pieces of the default buffer's
  // size; the reader still flushes before every read, so each prompt is out before a wait.
  // A terminal keeps its line buffering.
  static char out_buffer[1 << 16];
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  static fir::DesignParams params;        // jtype 0 until filled
  static fir::DesignWorkspace workspace;  // made before the design: the design allocates nothing
  fir::Reader in(stdin);

  const int choice = fir::choose_from_menu(in);
  if (choice == 5) {
    fir::read_keyboard_design(in, params);
  } else {
    fir::fill_example(choice, params);
  }
  fir::validate_and_echo(params);

  const fir::Requirements req = fir::to_requirements(params);
  fir::ConsoleProgress progress;
  const fir::Result r = fir::design(req, workspace, fir::DesignOptions(), &progress);
  if (r.outcome != fir::Outcome::kDesigned && r.outcome != fir::Outcome::kNotFinite) {
    fir::rerror(fir::refusal_text(r.outcome, r.grid_capacity).c_str());
  }
  fir::print_stop(r.stop);
  if (r.outcome == fir::Outcome::kNotFinite) {
    std::putchar('\n');  // closes the line of pass numbers
    fir::rerror(fir::refusal_text(r.outcome, r.grid_capacity).c_str());
  }
  if (r.inaccurate) fir::print_accuracy_warning(r.accuracy_error);

  fir::print_report(params, r);
  return fir::output_status(fir::write_impulse_file(r));
}
