#include "cli/expression.h"

#include <muParser.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <regex>
#include <vector>

#include "engine/elementary.h"

namespace cli {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The functions and operators of the language from the engine's elementary functions, which give
// the same doubles on every platform (a C library's sin or pow may differ in the last bit, and so
// would the designs). + - * / are IEEE's own; muParser's built-in operators would take ^ from
// the C library, so all five are defined here.
double sinc(double x) {
  if (x == 0.0) return 1.0;
  return fir::math::sin_pi(x) / (kPi * x);
}
double sin_of(double x) { return fir::math::sin(x); }
double cos_of(double x) { return fir::math::cos(x); }
double tan_of(double x) { return fir::math::tan(x); }
double exp_of(double x) { return fir::math::exp(x); }
double log_of(double x) { return fir::math::log(x); }
double log10_of(double x) { return fir::math::log10(x); }
double sqrt_of(double x) { return std::sqrt(x); }
double abs_of(double x) { return std::fabs(x); }
double plus(double a, double b) { return a + b; }
double minus(double a, double b) { return a - b; }
double times(double a, double b) { return a * b; }
double over(double a, double b) { return a / b; }
double power(double a, double b) { return fir::math::pow(a, b); }

struct Function {
  const char* name;
  double (*fn)(double);
};
constexpr Function kFunctions[] = {{"sin", sin_of},   {"cos", cos_of}, {"tan", tan_of},
                                   {"exp", exp_of},   {"log", log_of}, {"log10", log10_of},
                                   {"sqrt", sqrt_of}, {"abs", abs_of}, {"sinc", sinc}};

// One parser with its own variable f: muParser reads f through a pointer, so a parser is never
// copied.
struct Slot {
  double f = 0.0;
  mu::Parser parser;

  Slot(const std::string& text, double fs) {
    parser.ClearFun();
    parser.ClearConst();
    parser.EnableBuiltInOprt(false);
    parser.DefineOprt("+", plus, mu::prADD_SUB);
    parser.DefineOprt("-", minus, mu::prADD_SUB);
    parser.DefineOprt("*", times, mu::prMUL_DIV);
    parser.DefineOprt("/", over, mu::prMUL_DIV);
    parser.DefineOprt("^", power, mu::prPOW, mu::oaRIGHT);
    for (const Function& fn : kFunctions) parser.DefineFun(fn.name, fn.fn);
    parser.DefineConst("pi", kPi);
    parser.DefineConst("fs", fs);
    parser.DefineVar("f", &f);
    parser.SetExpr(text);
  }
};

bool known_name(const std::string& name) {
  if (name == "f" || name == "fs" || name == "pi") return true;
  for (const Function& fn : kFunctions) {
    if (name == fn.name) return true;
  }
  return false;
}

std::string at_character(std::size_t index) { return " at character " + std::to_string(index + 1); }

// The first name the language lacks, worded as a function (followed by a parenthesis) or a
// variable; empty when every name is known.
std::string unknown_name(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool digit_before = i > 0 && (std::isdigit(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.');
    if ((std::isalpha(c) || c == '_') && !digit_before) {
      std::size_t end = i;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
      const std::string name = text.substr(i, end - i);
      if (!known_name(name)) {
        std::size_t next = end;
        while (next < text.size() && text[next] == ' ') ++next;
        const bool call = next < text.size() && text[next] == '(';
        return std::string(call ? "unknown function \"" : "unknown variable \"") + name + "\"" + at_character(i);
      }
      i = end;
    } else {
      ++i;
    }
  }
  return "";
}

// muParser's message without its own position (counted from 0; past the end for a missing
// closing parenthesis), then ours (from 1, at most one past the last character).
std::string parser_message(const mu::Parser::exception_type& e, std::size_t length) {
  std::string m = std::regex_replace(e.GetMsg(), std::regex(" at (expression )?position [0-9]+\\.?"), "");
  while (!m.empty() && (m.back() == '.' || m.back() == ' ')) m.pop_back();
  if (!m.empty()) m[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(m[0])));
  return m + at_character(std::min(static_cast<std::size_t>(e.GetPos()), length));
}

}  // namespace

struct Expression::Shared {
  std::string text;
  double fs = 1.0;
  bool uses_f = false;
  std::mutex mutex;
  std::vector<std::unique_ptr<Slot>> idle;  // parsers no thread is using
};

std::optional<Expression> Expression::parse(const std::string& text, double fs, std::string& error) {
  auto shared = std::make_shared<Shared>();
  shared->text = text;
  shared->fs = fs;
  try {
    auto slot = std::make_unique<Slot>(text, fs);
    shared->uses_f = !slot->parser.GetUsedVar().empty();
    slot->parser.Eval();
    // muParser reads "a, b" as two results; a band's value is one number.
    if (slot->parser.GetNumResults() != 1) {
      error = "one value expected (a comma outside a function's parentheses)";
      return std::nullopt;
    }
    shared->idle.push_back(std::move(slot));
  } catch (const mu::Parser::exception_type& e) {
    error = unknown_name(text);
    if (error.empty()) error = parser_message(e, text.size());
    return std::nullopt;
  }
  return Expression(std::move(shared));
}

const std::string& Expression::text() const { return shared_->text; }
bool Expression::uses_f() const { return shared_->uses_f; }

double Expression::at(double f) const {
  std::unique_ptr<Slot> slot;
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->idle.empty()) {
      slot = std::move(shared_->idle.back());
      shared_->idle.pop_back();
    }
  }
  double v = std::nan("");
  try {
    if (!slot) slot = std::make_unique<Slot>(shared_->text, shared_->fs);
    slot->f = f;
    v = slot->parser.Eval();
  } catch (const mu::Parser::exception_type&) {
    return std::nan("");  // parsed once already: not expected
  }
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->idle.push_back(std::move(slot));
  return v;
}

fir::BandCurve Expression::curve() const {
  const Expression e = *this;
  const double fs = shared_->fs;
  return [e, fs](double f) { return e.at(f * fs); };
}

std::optional<CurveFault> curve_fault(const fir::BandCurve& curve, double lo, double hi, double fs, CurveRule rule) {
  constexpr int kPoints = 4096;
  for (int i = 0; i <= kPoints; ++i) {
    const double f = i == kPoints ? hi : lo + (hi - lo) * (static_cast<double>(i) / kPoints);
    const double v = curve(f / fs);
    if (!std::isfinite(v)) return CurveFault{"is not finite", f, v};
    if (rule == CurveRule::kWeight && v < 0.0) return CurveFault{"is negative", f, v};
    if (rule == CurveRule::kNonZero && v == 0.0) return CurveFault{"is 0", f, v};
  }
  return std::nullopt;
}

fir::BandCurve relative_weight(double bound, fir::BandCurve desired) {
  return [bound, desired](double f) { return 1.0 / (bound * std::fabs(desired(f))); };
}

const char* expression_names() { return "f, fs, pi, sin, cos, tan, exp, log, log10, sqrt, abs, sinc"; }

}  // namespace cli
