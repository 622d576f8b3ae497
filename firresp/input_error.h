// A problem with an input file: the message names the file and what is wrong with it, on one line.
// Also the limits on what firresp reads, and the reading of files and numbers within them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace firresp {

class InputError : public std::runtime_error {
 public:
  InputError(const std::string& file, const std::string& problem) : std::runtime_error(file + ": " + problem) {}
};

// Limits on the inputs, above what firdesign and firopt write (firopt's longest design, 4095 taps,
// is about 170 kB of JSON), so that a device or a huge file ends in a message instead of
// exhausting memory. A design from firopt has as many bands as it was given: the file's size
// bounds them.
constexpr std::size_t kMaxFileBytes = 1 << 20;  // 1 MiB per input file
constexpr int kMaxTaps = 4096;                  // coefficients of a filter
constexpr int kMaxBands = 10;                   // bands of a report, as firdesign holds them
constexpr int kMaxGridPoints = 1056;            // the largest dense grid firdesign can lay

// Whole content of a file, at most kMaxFileBytes; throws InputError when it cannot be opened or
// read, or is larger.
std::string read_whole_file(const std::string& path);

// A decimal number as written by printf's %f and %e: [sign] digits [. digits] [(e|E) [sign] digits],
// or [sign] . digits [exponent]. Returns false for anything else (nan, inf, hexadecimal, trailing
// text) and for a value beyond the double range. `decimals` is the number of digits after the
// point in the mantissa; `unit` the value of one unit in the last written digit.
bool parse_decimal(const std::string& word, double& value, int& decimals);
bool parse_decimal(const std::string& word, double& value, int& decimals, double& unit);

// A whole number of at most 18 digits, optionally signed; false for anything else.
bool parse_whole(const std::string& word, long long& value);

// A word of an input quoted for a message: bytes outside printable ASCII as \xNN
// (cli::append_escaped), cut after 32.
std::string quoted(const std::string& word);

// A whole message made safe for one terminal line: control characters and bytes outside ASCII
// written as \xNN, and cut after 400 bytes.
std::string one_line(const std::string& message);

}  // namespace firresp
