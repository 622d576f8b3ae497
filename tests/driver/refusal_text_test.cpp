// The console's words for each refusal of the engine, byte for byte, with the capacity the
// engine reported.
#include "driver/refusal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RefusalText, EachOutcomeInTheConsolesWords) {
  struct Row {
    fir::Outcome outcome;
    const char* text;
  };
  const Row rows[] = {
      {fir::Outcome::kDesigned, ""},
      {fir::Outcome::kInvalidRequirements, "Error: invalid design (fewer than 3 taps, no band or grid density < 1)"},
      {fir::Outcome::kDoesNotFit, "Error: filter too long for the workspace"},
      {fir::Outcome::kGridOverCapacity, "Error: # grid points > 1056"},
      {fir::Outcome::kDifferentiatorAtZero, "Error: differentiator band at zero frequency"},
      {fir::Outcome::kTooFewGridPoints, "Error: too few grid points"},
      {fir::Outcome::kNotFinite, "Error: result not finite"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(fir::refusal_text(row.outcome), row.text);
    EXPECT_EQ(fir::refusal_text(row.outcome, fir::kMaxGridPoints), row.text);
  }
}

TEST(RefusalText, GridOverCapacityNamesTheCapacityGiven) {
  EXPECT_EQ(fir::refusal_text(fir::Outcome::kGridOverCapacity, 500), "Error: # grid points > 500");
  // Only this refusal has a number in it.
  EXPECT_EQ(fir::refusal_text(fir::Outcome::kTooFewGridPoints, 500), "Error: too few grid points");
}

}  // namespace
