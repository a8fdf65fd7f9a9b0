#include "cli/convert_options.h"

#include <cstdio>
#include <string>

#include "actions/font_formats.h"

namespace {

// The --to lines: one "name: what" for each format that can be written.
std::string FormatChoicesHelp() {
  std::string lines;
  for (const FontFormat& format : FontFormats()) {
    if (format.write == nullptr) continue;
    lines += lines.empty() ? "      --to=FORMAT         " : ";\n                          ";
    lines += std::string(format.name) + ": " + format.help;
  }
  return lines + "\n";
}

}  // namespace

void PrintConvertUsage(FILE* to) {
  std::fprintf(to,
               "Usage: %s [OPTION]... FILE...\n"
               "Convert BDF 2.1 and PCF fonts to PCF files, or to BDF 2.1 text.\n"
               "\n"
               "Each FILE is written to a file of the same base name, up to its first '.',\n"
               "with the suffix \".pcf\" (\".bdf\" with --to=bdf, then \".gz\" with --gzip), in\n"
               "FILE's own directory. When FILE is '-', standard input is read, and what it\n"
               "makes goes to standard output unless -o names the output.\n"
               "\n"
               "      --glyph-pad=N       pad every glyph row to N bytes: 1, 2, 4 or 8 (default 1)\n"
               "      --scan-unit=N       apply the byte order to units of N bytes: 1, 2 or 4\n"
               "                          (default 1)\n"
               "      --bit-order=ORDER   msb: the leftmost pixel is a byte's high bit;\n"
               "                          lsb: its low bit (default msb)\n"
               "      --byte-order=ORDER  msb or lsb byte first in each scan unit and in the\n"
               "                          file's fields (default msb)\n"
               "%s"
               "      --gzip              compress what is written with gzip\n"
               "  -j, --jobs=N            convert up to N files at once (default: the number of\n"
               "                          processors available); -j 1 converts one by one\n"
               "  -o, --output=OUT        write the output of the single FILE to OUT;\n"
               "                          '-' writes it to standard output\n"
               "      --help              display this help and exit\n"
               "      --version           output version information and exit\n"
               "\n",
               ConvertProgramName, FormatChoicesHelp().c_str());
  // What the input may hold, and the limits on what it may make.
  std::fputs("FILE may hold a BDF or a PCF font, told apart by content, as plain, compress\n"
             "(.Z) or gzip data; compressed data may decode to at most 64 MiB plus 64 bytes\n"
             "per compressed byte. A font's glyph images, counted as if every row were\n"
             "padded to 8 bytes, may take at most 64 MiB plus 64 bytes for every byte of\n"
             "font text read; a font that needs more is refused. A PCF file may hold at\n"
             "most 1 GiB.\n",
             to);
  std::fputs("\n"
             "An existing output is replaced only by a complete new file, which keeps the\n"
             "old one's permission bits, and its owner and group when run as root or as its\n"
             "owner; a symbolic link stays a link to the file replaced.\n"
             "An output that is not a regular file, such as a FIFO or a device, is written\n"
             "in place. Two FILEs with the same output are refused, and so is an output\n"
             "that is the FILE itself, except a PCF file written again as PCF: it is read\n"
             "whole first, so a PCF can be re-laid in place.\n"
             "\n"
             "Files converted at once report in the order of the FILEs, and one that fails\n"
             "stops none of the others. Exit status is 0 when every FILE was converted, 1\n"
             "when any failed, and 2 on a usage error.\n",
             to);
}

