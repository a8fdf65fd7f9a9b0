// hex2bdf [--narrow-cropped] IN.hex OUT.bdf: makes a BDF 2.1 font of a Unifont .hex file
// with the project's .hex reader. --narrow-cropped keeps only the 8-pixel-wide glyphs, each
// box cropped to its ink, which makes a terminal font whose glyphs need padding to the cell.
#include <cstdio>
#include <cstring>
#include <string>

#include "unifont_bdf.h"

int main(int argc, char** argv) {
  bool narrow = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--narrow-cropped") == 0) {
    narrow = true;
    first = 2;
  }
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: hex2bdf [--narrow-cropped] IN.hex OUT.bdf\n");
    return 2;
  }
  std::string error;
  if (!unifontbdf::ConvertHexFileToBdf(argv[first], argv[first + 1], &error, narrow)) {
    std::fprintf(stderr, "hex2bdf: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
