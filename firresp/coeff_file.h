// The impulse response file: the coefficients in index order as decimal numbers separated by
// white space (spaces, tabs, CR LF or LF line ends), nothing else.
#pragma once

#include <string>
#include <vector>

namespace firresp {

struct CoeffFile {
  std::vector<double> taps;   // h[0..N-1]
  std::vector<int> decimals;  // digits after the point of each value as written
};

// Throws InputError naming `name` for an empty file or a word that is not a number.
CoeffFile parse_coeff_file(const std::string& text, const std::string& name);
CoeffFile read_coeff_file(const std::string& path);

}  // namespace firresp
