// The impulse response file: the coefficients in index order as decimal numbers separated by
// white space (spaces, tabs, LF, CR LF or CR line ends), nothing else; at most kMaxTaps of them.
#pragma once

#include <string>
#include <vector>

namespace firresp {

struct CoeffFile {
  std::vector<double> taps;        // h[0..N-1]
  std::vector<int> decimals;       // digits after the point of each value as written
  std::vector<double> half_units;  // half a unit of each value's last written digit: its rounding
};

// Throws InputError naming `name` for an empty file, a word that is not a number, or too many.
CoeffFile parse_coeff_file(const std::string& text, const std::string& name);
CoeffFile read_coeff_file(const std::string& path);

}  // namespace firresp
