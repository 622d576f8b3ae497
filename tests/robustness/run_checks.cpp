/*
 * Decides whether one run of firdesign keeps the rules, whatever its input. run_guarded plants a
 * sentinel impulse.rmz in the run's fresh folder and runs with the time bound. check_run then
 * takes the cases in a fixed order: timeout, signal, stderr output, exit status. For status 0 it
 * hands over to check_design, which reads the echoed length and type, checks each coefficient line
 * of the report by reprinting it, and compares the written file with those values. escape turns an
 * input into text that can be replayed with printf.
 */
#include "tests/robustness/run_checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace firtest {

// check_run compares impulse.rmz with this text byte for byte after a status-1 run.
const char* const kSentinelFile = "sentinel: an earlier design\r\n";

RunResult run_guarded(const std::string& input) {
  // The setup runs before the child starts, so the sentinel already sits in the run's folder when
  // the program opens it.
  return run_program(
      input, [](const std::string& dir) { write_file(dir + "/impulse.rmz", kSentinelFile); }, kRunBound);
}

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  // The size test comes first, so s.size() - tail.size() cannot wrap around when tail is longer.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A whole word read as a double; false unless every character belongs to the number.
bool parse_number(const std::string& word, double& v) {
  // Without this, "" would pass: strtod leaves end at the start, which is also c_str() + size.
  if (word.empty()) return false;
  char* end = nullptr;
  v = std::strtod(word.c_str(), &end);
  // For "1.5x", strtod stops at 'x', so the word is rejected.
  return end == word.c_str() + word.size();
}

// The integer after `label` at the start of a line of the echo.
bool echoed(const std::string& out, const std::string& label, int& v) {
  // The leading newline anchors the label at the start of a line, and only its first occurrence is
  // read.
  const std::string key = "\n" + label;
  const std::size_t at = out.find(key);
  if (at == std::string::npos) return false;
  return std::sscanf(out.c_str() + at + key.size(), "%d", &v) == 1;
}

std::string tail_of(const std::string& s, std::size_t n) { return s.size() <= n ? s : "..." + s.substr(s.size() - n); }

std::string check_design(const RunResult& r) {
  std::ostringstream why;
  int nfilt = 0;
  int jtype = 0;
  if (!echoed(r.out, "#coeff = ", nfilt) || !echoed(r.out, "Type = ", jtype)) {
    return "status 0 without the echo of length and type";
  }
  if (nfilt < 3 || nfilt > 128 || jtype < 1 || jtype > 3) {
    why << "status 0 for length " << nfilt << ", type " << jtype;
    return why.str();
  }
  const std::string rule = std::string(70, '*') + "\n";
  if (!ends_with(r.out, rule) || r.out.find("\n EXTREMAL FREQUENCIES\n") == std::string::npos) {
    return "status 0 but the report is incomplete";
  }
  const bool symmetric = jtype == 1;
  const bool odd = nfilt % 2 == 1;
  // Number of free terms, for example length 5 type 1 gives 3, length 5 type 2 gives 2, and length
  // 6 type 1 gives 3.
  const int nfcns = symmetric && odd ? (nfilt + 1) / 2 : nfilt / 2;

  // Coefficient lines of the report: "H(  j) = value = H(   k)", with "-H" for antisymmetric
  // filters, and "H( nz) =  0.0" for the centre of an odd antisymmetric one.
  std::vector<double> h;
  bool saw_centre = false;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    // 21 is the 19 leading spaces plus "H(". Lines without that prefix are not coefficient lines.
    if (line.compare(0, 21, "                   H(") != 0) continue;
    char expect[128];
    // For example, length 7 with an antisymmetric type gives nfcns 3, so the centre line names H(
    // 4). It is accepted once, and only for odd antisymmetric designs.
    std::snprintf(expect, sizeof expect, "                   H(%3d) =  0.0", nfcns + 1);
    if (line == expect && !symmetric && odd && !saw_centre) {
      saw_centre = true;
      continue;
    }
    int j = 0;
    int k = 0;
    char value[64] = {};
    int at = 0;
    double v = 0;
    // %n is not counted in sscanf's result. It is set only if the " = " after the value matched,
    // so at stays 0 otherwise.
    bool ok = std::sscanf(line.c_str(), " H(%d) = %63s = %n", &j, value, &at) == 2 && at > 0 &&
              parse_number(value, v) && std::isfinite(v);
    if (ok) {
      const bool minus = line[static_cast<std::size_t>(at)] == '-';
      // j must run 1, 2, ... in order, and k must mirror it: length 7, j 1 needs k 7. A minus sign
      // must appear exactly when the filter is antisymmetric.
      ok = std::sscanf(line.c_str() + at + (minus ? 1 : 0), "H(%d)", &k) == 1 && j == static_cast<int>(h.size()) + 1 &&
           k == nfilt + 1 - j && minus != symmetric;
      std::snprintf(expect, sizeof expect, "                   H(%3d) = %15.9e = %sH(%4d)", j, v, minus ? "-" : "", k);
      // Reprinting the parsed values in the report's own format and demanding an identical line
      // also checks the spacing and the rounding.
      ok = ok && line == expect;
    }
    if (!ok) return "bad coefficient line in the report: \"" + line + "\"";
    h.push_back(v);
  }
  if (static_cast<int>(h.size()) != nfcns || saw_centre != (!symmetric && odd)) {
    why << "report lists " << h.size() << " coefficients" << (saw_centre ? " and a centre" : "") << ", expected "
        << nfcns << " for length " << nfilt << " type " << jtype;
    return why.str();
  }

  // The file.
  if (!r.has_file("impulse.rmz")) return "status 0 but no impulse.rmz";
  std::istringstream words(r.file("impulse.rmz"));
  std::vector<double> c;
  std::string w;
  while (words >> w) {
    double v = 0;
    if (!parse_number(w, v) || !std::isfinite(v)) return "impulse.rmz holds \"" + w + "\"";
    c.push_back(v);
  }
  if (static_cast<int>(c.size()) != nfilt) {
    why << "impulse.rmz holds " << c.size() << " numbers, expected " << nfilt;
    return why.str();
  }
  for (int i = 0; i < nfilt; ++i) {
    // The comparison is exact. For length 5 it pairs values 1 and 5, then 2 and 4, then the centre
    // with itself.
    const double mirror = symmetric ? c[nfilt - 1 - i] : -c[nfilt - 1 - i];
    if (c[i] != mirror) {
      why << "impulse.rmz is not " << (symmetric ? "symmetric" : "antisymmetric") << ": value " << i + 1 << " is "
          << c[i] << ", value " << nfilt - i << " is " << c[nfilt - 1 - i];
      return why.str();
    }
  }
  if (!symmetric && odd && c[nfilt / 2] != 0.0) return "antisymmetric centre is not 0";
  // "%f" rounds to 6 decimals, the report's "%.9e" to 10 significant digits.
  for (int j = 0; j < nfcns; ++j) {
    // 5e-7 is half a unit of the file's sixth decimal, and 1e-9 |h| covers the report's ten
    // digits. For h = 0.25 the tolerance is about 5.0025e-7.
    const double tol = 5.0e-7 + 1.0e-9 * std::fabs(h[j]) + 1e-12;
    // Only the first nfcns values of the file are compared; the mirror check above covers the
    // rest.
    if (!(std::fabs(c[j] - h[j]) <= tol)) {
      why << "impulse.rmz value " << j + 1 << " = " << c[j] << " but the report says " << h[j] << " (tolerance " << tol
          << ")";
      return why.str();
    }
  }
  return "";
}

}  // namespace

std::string check_run(const RunResult& r) {
  std::ostringstream why;
  // The first broken rule in this order is the one reported.
  if (r.timed_out) {
    why << "did not end within " << kRunBound << " s";
  } else if (r.signal != 0) {
    why << "killed by signal " << r.signal;
  } else if (!r.err.empty()) {
    why << "wrote on stderr (status " << r.status << "):\n" << tail_of(r.err, 3000);
  } else if (r.status == 1) {
    if (!ends_with(r.out, "...now exiting to system...\n")) {
      why << "status 1 without the fatal-exit line";
    } else if (r.file("impulse.rmz") != kSentinelFile) {
      why << "status 1 but impulse.rmz was changed";
    }
  } else if (r.status == 255) {
    if (!ends_with(r.out, "Cannot write file impulse.rmz\n")) why << "status 255 without message";
  } else if (r.status == 0) {
    why << check_design(r);
  } else {
    why << "exit status " << r.status;
  }
  const std::string s = why.str();
  // An empty string means the run passed. Otherwise the end of standard output is added for
  // diagnosis.
  return s.empty() ? s : s + "\nstandard output ends:\n" + tail_of(r.out, 1500);
}

std::string escape(const std::string& input) {
  std::string s;
  // Reading each byte as unsigned char sends bytes of 128 and above to the octal branch as
  // 128..255.
  for (unsigned char ch : input) {
    switch (ch) {
      case '\n': s += "\\n"; break;
      case '\t': s += "\\t"; break;
      case '\r': s += "\\r"; break;
      case '\\': s += "\\\\"; break;
      // The result is used as a printf format, so '%' has to be doubled.
      case '%': s += "%%"; break;
      // The replay line wraps the input in single quotes for the shell, so a quote is written in
      // octal.
      case '\'': s += "\\047"; break;
      default:
        if (ch >= 32 && ch < 127) {
          s += static_cast<char>(ch);
        } else {
          char oct[8];
          // For example, byte 200 becomes "\310".
          std::snprintf(oct, sizeof oct, "\\%03o", ch);
          s += oct;
        }
    }
  }
  return s;
}

}  // namespace firtest
