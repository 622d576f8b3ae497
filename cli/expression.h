// The expressions of a band's desired amplitude and weight: a number, or a formula in f (the
// band's frequency, in its own unit: cycles per sample, or Hz with a sampling rate) and fs (the
// sampling rate; 1 when frequencies are in cycles per sample).
//
//   + - * / ^ and parentheses; the constant pi; sin cos tan exp log (natural) log10 sqrt abs,
//   and sinc(x) = sin(pi x) / (pi x), 1 at x = 0.
//
// muParser parses and evaluates them. One parser serves one thread at a time: an expression keeps
// a pool of parsers, so that the engine may evaluate it from several threads at once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/requirements.h"

namespace cli {

class Expression {
 public:
  // The expression in `text` with the sampling rate fs; or nothing, with the reason in `error`
  // ("unknown function "foo" at character 1", "missing parenthesis at character 5", ...).
  static std::optional<Expression> parse(const std::string& text, double fs, std::string& error);

  const std::string& text() const;
  bool uses_f() const;        // false: the same value at every frequency
  double at(double f) const;  // f in the band's unit
  // The curve the engine calls, in cycles per sample: at(f fs).
  fir::BandCurve curve() const;

 private:
  struct Shared;
  explicit Expression(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<Shared> shared_;
};

// What a band's curve must be wherever it is read: finite; a weight, also not negative; a curve
// that a relative target divides by, also not 0.
enum class CurveRule { kFinite, kWeight, kNonZero };
struct CurveFault {
  const char* what;  // "is not finite", "is negative" or "is 0"
  double f;          // where, in the band's unit
  double value;
};
// The first of 4097 points evenly spaced over [lo, hi], edges included, in the band's unit (fs the
// sampling rate, or 1), where `curve` (in cycles per sample) breaks `rule`.
std::optional<CurveFault> curve_fault(const fir::BandCurve& curve, double lo, double hi, double fs, CurveRule rule);

// The weight of a ripple target relative to a desired curve D: 1 / (T |D(f)|), so that the
// weighted error is |A - D| / (T |D|).
fir::BandCurve relative_weight(double bound, fir::BandCurve desired);

// The names an expression may use, for help texts: "f, fs, pi, sin, ..., sinc".
const char* expression_names();

}  // namespace cli
