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
  std::fprintf(
      to,
      "Usage: %s [OPTION]... FILE...\n"
      "Convert BDF 2.1 and PCF fonts to PCF files, to BDF 2.1 text or to console fonts.\n"
      "\n"
      "Each FILE is written beside it (or into the -d directory) under its whole name\n"
      "without a trailing \".gz\" or \".Z\" and then without \".bdf\" or \".pcf\" (in\n"
      "any case), followed by \".pcf\" (\".bdf\" with --to=bdf, \".psf\" with\n"
      "--to=psf, then \".gz\" with --gzip): 7x14-JISX0201.1976-0.bdf gives\n"
      "7x14-JISX0201.1976-0.pcf. When FILE is '-', standard input is read, and what\n"
      "it makes goes to standard output unless -o names the output.\n"
      "\n"
      "      --glyph-pad=N       pad every glyph row to N bytes: 1, 2, 4 or 8 (default 1)\n"
      "      --scan-unit=N       apply the byte order to units of N bytes: 1, 2 or 4\n"
      "                          (default 1)\n"
      "      --bit-order=ORDER   msb: the leftmost pixel is a byte's high bit;\n"
      "                          lsb: its low bit (default msb)\n"
      "      --byte-order=ORDER  msb or lsb byte first in each scan unit and in the\n"
      "                          file's fields (default msb)\n"
      "%s"
      "      --glyphs=SET        the glyphs of a PSF font: console (the built-in set of\n"
      "                          at most 512) or a file of code points and ranges,\n"
      "                          'U+0020-007E' a line (default: the whole font when\n"
      "                          it has at most 512 glyphs, else console)\n"
      "      --scale=N           enlarge the font N times (2 to 8) before it is written:\n"
      "                          every pixel becomes an N x N block, every metric and\n"
      "                          pixel size grows with it\n"
      "      --family=NAME       the family name of an OpenType font (--to=otb, ttf or\n"
      "                          woff2) in place of the font's own\n"
      "      --gzip              compress what is written with gzip\n"
      "  -o, --output=OUT        write the output of the single FILE to OUT;\n"
      "                          '-' writes it to standard output; with --to=otb,\n"
      "                          ttf or woff2, every FILE becomes one size of the one\n"
      "                          file OUT (a TrueType font's outlines: the first FILE)\n"
      "  -d, --output-dir=DIR    write every output into the existing directory DIR\n"
      "  -f, --force             replace an existing BDF file (--to=bdf)\n"
      "  -j, --jobs=N            convert up to N files at once (default: the number of\n"
      "                          processors available); -j 1 converts one by one\n"
      "      --info              convert nothing: describe each FILE on standard output\n"
      "  -v, --verbose           say what each FILE was written as\n"
      "  -q, --quiet             say nothing but failures\n"
      "      --help              display this help and exit\n"
      "      --version           output version information and exit\n"
      "\n",
      ConvertProgramName, FormatChoicesHelp().c_str());
  // What the input may hold, and the limits on what it may make.
  std::fputs(
      "FILE may hold a BDF or a PCF font, told apart by content, as plain, compress\n"
      "(.Z) or gzip data; compressed data may decode to at most 64 MiB plus 64 bytes\n"
      "per compressed byte. A font's glyph images, counted as if every row were\n"
      "padded to 8 bytes, may take at most 64 MiB plus 64 bytes for every byte of\n"
      "font text read, and so may the images --scale makes of them; a font that\n"
      "needs more is refused. A PCF file may hold at most 1 GiB. A TrueType, OpenType, WOFF, PSF, Type 1 or FON file is named as\n"
      "such and refused.\n",
      to);
  std::fputs(
      "\n"
      "An existing output is replaced only by a complete new file, which keeps the\n"
      "old one's permission bits, and its owner and group when run as root or as its\n"
      "owner; a symbolic link stays a link to the file replaced, but another user's\n"
      "link in a world-writable sticky directory (/tmp) is not followed.\n"
      "An existing BDF file is not replaced without --force. An output that is not a\n"
      "regular file, such as a FIFO or a device, is written in place; PCF or gzip\n"
      "data is not written to a terminal. Two FILEs with the same output are\n"
      "refused, and so is an output that is the FILE itself, except a PCF file\n"
      "written again as PCF: it is read whole first, so a PCF can be\n"
      "re-laid in place. Re-laid under its own name, x.pcf.gz stays gzip data;\n"
      "x.pcf.Z gives x.pcf.gz, since compress data is not written, and is left as\n"
      "it was.\n"
      "\n"
      "--info prints \"key: value\" lines and a blank line between files: the format,\n"
      "the compression, a PCF file's layout and tables, the FONT name, the numbers of\n"
      "glyphs and of encoded codes, the code range, pixel size, resolution, charset,\n"
      "font bounding box and, for a cell font, the cell size.\n"
      "\n"
      "Each failure is one line on standard error: \"fonttool-convert: FILE: what\n"
      "failed: why\". On a terminal, a run of many files that lasts more than a\n"
      "second shows a progress line there. Files converted at once report in the\n"
      "order of the FILEs, and one that fails stops none of the others. Exit status\n"
      "is 0 when every FILE was converted (or described), 1 when any failed, and 2 on\n"
      "a usage error.\n",
      to);
}
