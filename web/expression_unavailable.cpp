// The page's cli::Expression (cli/expression.h) without muParser, which is not compiled for
// WebAssembly: a band's value and weight are plain numbers there, and an expression is refused
// with a message saying so. Everything else about a band reads as in firopt.
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "cli/expression.h"

namespace cli {

struct Expression::Shared {
  std::string text;
};

std::optional<Expression> Expression::parse(const std::string&, double, std::string& error) {
  error = "expressions are not in this page yet, only numbers";
  return std::nullopt;
}

const std::string& Expression::text() const { return shared_->text; }
bool Expression::uses_f() const { return false; }
double Expression::at(double) const { return std::nan(""); }
fir::BandCurve Expression::curve() const { return nullptr; }

const char* expression_names() { return "f, fs, pi, sin, cos, tan, exp, log, log10, sqrt, abs, sinc"; }

}  // namespace cli
