/*
 * Prints the banner once, then repeats the menu until a number from 1 to 5 is read.
 */
#include "driver/menu.h"

#include <cstdio>

#include "driver/fatal.h"

namespace fir {

int choose_from_menu(Reader& in) {
  std::fputs("  ...   REMEZ EXCHANGE FIR FILTER DESIGN PROGRAM ... \n\n", stdout);
  for (;;) {
    std::fputs(
        "Select 1 to 5:   ---  then press ENTER\n"
        "1:  EXAMPLE1 --- LOWPASS FILTER\n"
        "2:  EXAMPLE2 --- BANDPASS FILTER\n"
        "3:  EXAMPLE3 --- DIFFERENTIATOR\n"
        "4:  EXAMPLE4 --- HILBERT TRANSFORMER\n"
        "5:  KEYBOARD --- GET INPUT PARAMETERS FROM KEYBOARD\n"
        "\n",
        stdout);
    int i = 0;
    const Reader::Status status = in.read_int(i);
    if (status == Reader::kEnd) rerror("Error: end of input");
    // A word that is not a number, or a number outside 1..5, simply reprints the menu with no
    // message.
    if (status == Reader::kNumber && i >= 1 && i <= 5) return i;
  }
}

}  // namespace fir
