/*
 * Forms the messages that go with a design: whether it can be written, its warnings, and, for
 * --taps auto, a one-line summary of the length found or the reason none was. search_failure picks
 * the first reason that applies: a quantization overflow, no design at all, a quantized search
 * that fell short, or no length up to the maximum. It then appends the errors of the closest
 * design when search.best finds one.
 */
#include "firopt/outcome.h"

#include "firopt/decimal.h"
#include "firopt/warnings.h"

namespace firopt {

std::string unwritable(const Candidate& design) {
  // A refusal is checked before any quantization overflow, because a refused design has nothing to
  // quantize.
  if (!design.designed) return "the design was refused: " + design.refusal;
  if (design.quantized && !design.quantized->fits) return design.quantized->overflow;
  return "";
}

std::vector<std::string> design_warnings(const Request& request, const Candidate& design) {
  std::vector<std::string> warnings = band_warnings(request);
  for (const std::string& w : result_warnings(design)) warnings.push_back(w);
  return warnings;
}

std::string search_summary(const Request& request, const Candidate& design, const Search& search) {
  std::string line = std::to_string(request.req.taps) + " taps meet the targets";
  if (design.quantized) {
    line += " at " + std::to_string(*request.frac_bits) + " fractional bits (" + std::to_string(*search.answer) +
            " in floating point)";
  }
  line += "; estimated " + (search.estimated ? std::to_string(*search.estimated) : std::string("none"));
  // The other parity is named from the answer: an even answer such as 84 is reported as "shortest
  // of odd length".
  line += "; shortest of " + std::string(*search.answer % 2 == 0 ? "odd" : "even") + " length " +
          (search.other_parity ? std::to_string(*search.other_parity) : std::string("none")) +
          (design.quantized ? " in floating point" : "");
  return line;
}

std::string search_failure(const Request& request, const Search& s) {
  // at() throws if overflow_taps has no design, so an overflow flag must come with that length
  // designed.
  if (s.overflow) return s.designed.at(s.overflow_taps).quantized->overflow;
  std::string message;
  if (s.designed.empty()) {
    message =
        "no length can meet the targets: every length of this type is zero where a band asks for a "
        "nonzero value";
  } else if (s.quantizing && s.answer) {
    // The range runs from the floating-point answer up to quantized_reach, the lengths tried once
    // quantizing.
    message = "no length from " + std::to_string(*s.answer) + " to " +
              std::to_string(quantized_reach(*s.answer, request.max_taps())) + " meets the targets at " +
              std::to_string(*request.frac_bits) + " fractional bits (" + std::to_string(*s.answer) +
              " taps meet them in floating point)";
  } else {
    message = "no length up to " + std::to_string(request.max_taps()) + " meets the targets";
  }
  if (const Candidate* best = s.best(request)) {
    message += "; the closest, " + std::to_string(best->req.taps) + " taps, achieves";
    // The closest design is reported by its quantized errors when the search quantized, so the
    // figures match what decided its failure.
    const std::vector<double>& a = s.quantizing ? best->achieved_quantized : best->achieved;
    for (std::size_t i = 0; i < a.size(); ++i) {
      message += (i == 0 ? " " : ", ") + std::string("band ") + std::to_string(i + 1) + " " + shortest(a[i]) +
                 " (target " + shortest(request.targets[i].bound) + ")";
    }
  } else if (!s.designed.empty()) {
    // Designs were tried but none could be ranked, so only that fact is reported.
    message += "; no design tried converged with accurate coefficients";
  }
  return message;
}

}  // namespace firopt
