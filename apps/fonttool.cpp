// fonttool: the Norvane Font Tool. Batch mode and the dialog are still to come; for
// now it says what the programs can do.
#include <cstdio>

int main() {
  std::printf(
      "Norvane Font Tool 0.1.0\n"
      "\n"
      "Usage: fonttool [DIRECTORY]...\n"
      "  Builds the fonts.dir index of each DIRECTORY (not yet available in this build).\n"
      "\n"
      "Usage: fonttool-convert [--glyph-pad 1|2|4|8] [--scan-unit 1|2|4]\n"
      "                        [--bit-order msb|lsb] [--byte-order msb|lsb] [-o OUT] FILE...\n"
      "  Converts each BDF FILE to a PCF file of the same base name in FILE's directory;\n"
      "  -o OUT names the output of a single FILE, '-' standard output.\n"
      "  Run 'fonttool-convert --help' for details.\n");
  return 0;
}
