/*
 * Maps each engine Outcome to the console's refusal message. Only the grid message is built at run
 * time, from the capacity passed in.
 */
#include "driver/refusal_text.h"

namespace fir {

std::string refusal_text(Outcome outcome, int grid_capacity) {
  switch (outcome) {
    case Outcome::kDesigned: return "";
    case Outcome::kInvalidRequirements: return "Error: invalid design (fewer than 3 taps, no band or grid density < 1)";
    case Outcome::kDoesNotFit: return "Error: filter too long for the workspace";
    case Outcome::kGridOverCapacity: return "Error: # grid points > " + std::to_string(grid_capacity);
    case Outcome::kDifferentiatorAtZero: return "Error: differentiator band at zero frequency";
    case Outcome::kTooFewGridPoints: return "Error: too few grid points";
    case Outcome::kNotFinite: return "Error: result not finite";
  }
  // Reached only for a value outside the listed enumerators; it gets the same empty text as
  // kDesigned.
  return "";
}

}  // namespace fir
