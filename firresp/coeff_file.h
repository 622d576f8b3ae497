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

// Any list of coefficients: firopt's CSV (a header "index,coefficient" or "index,quantized",
// then "i,value" rows from i = 0), or numbers separated by white space (firopt's text, the
// impulse file, a list of one's own). `integers` tells whether the CSV header says the values are
// quantized integers.
CoeffFile parse_coefficient_list(const std::string& text, const std::string& name, bool& integers);

// Integers k read as the filter k 2^-B, each standing for what it rounds within half a step.
// Throws InputError for a value that is not a whole number within 32 bits.
CoeffFile from_integers(const CoeffFile& k, int frac_bits, const std::string& name);

}  // namespace firresp
