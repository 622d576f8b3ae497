// Replies read from a stream as words separated by white space (space, tab, CR, LF, VT, FF).
//
// An integer is an optional sign and at least one decimal digit; it ends at the first
// non-digit, which stays in the input. Values beyond a 32-bit int saturate to its limits.
// A real is the longest prefix of the form [sign] (digits [. [digits]] | . digits)
// [(e|E) [sign] digits] with at least one mantissa digit; its value is the nearest double
// (beyond the double range: the largest finite double of that sign), however many digits it has:
// the reader keeps the first kKeptDigits significant ones and counts the rest, so a reply of any
// length is read in bounded memory. "nan", "inf" and hexadecimal forms are not numbers.
// A word that does not start with a number is taken out of the input whole; its first
// 32 bytes are kept for a message. Standard output is flushed before every read, so a
// prompt is visible before the program waits.
#pragma once

#include <cstdio>
#include <string>

namespace fir {

class Reader {
 public:
  enum Status { kNumber, kNotNumber, kEnd };

  static constexpr std::size_t kKeptDigits = 800;  // significant digits of a real that are kept

  explicit Reader(std::FILE* in, std::FILE* flush_first = stdout);

  Status read_int(int& value);
  Status read_real(double& value);

  // The first 32 bytes of the last word refused as not a number.
  const char* rejected() const { return rejected_; }

 private:
  static constexpr int kRejectedBytes = 32;

  int get();
  void unget(int c);
  int skip_space();  // flushes, then returns the first character of the next word, or EOF
  void reject_word(const std::string& taken, int c);

  std::FILE* in_;
  std::FILE* flush_first_;
  int pending_[4];
  int npending_ = 0;
  char rejected_[kRejectedBytes + 1] = {};
};

}  // namespace fir
