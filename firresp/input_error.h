// A problem with an input file: the message names the file and what is wrong with it, on one line.
#pragma once

#include <stdexcept>
#include <string>

namespace firresp {

class InputError : public std::runtime_error {
 public:
  InputError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem) {}
};

// Whole content of a file; throws InputError when it cannot be opened or read.
std::string read_whole_file(const std::string& path);

// A decimal number as written by printf's %f and %e: [sign] digits [. digits] [(e|E) [sign] digits],
// or [sign] . digits [exponent]. Returns false for anything else (nan, inf, hexadecimal, trailing
// text). `decimals` is the number of digits after the point in the mantissa.
bool parse_decimal(const std::string& word, double& value, int& decimals);

}  // namespace firresp
