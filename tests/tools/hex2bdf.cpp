// hex2bdf IN.hex OUT.bdf: makes a BDF 2.1 font of a GNU Unifont .hex file.
#include <cstdio>
#include <string>

#include "hex_to_bdf.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hex2bdf IN.hex OUT.bdf\n");
    return 2;
  }
  std::string error;
  if (!hexbdf::ConvertHexFileToBdf(argv[1], argv[2], &error)) {
    std::fprintf(stderr, "hex2bdf: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
