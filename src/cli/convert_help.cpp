#include "cli/convert_options.h"

#include <cstdio>
#include <string>

#include "actions/font_formats.h"

namespace {

// The --to lines: one "name: what" for each format that can be written.
std::string FormatChoicesHelp() {
  // Stays empty until the first writable format is added, which is how the loop knows whether to
  // put the option's heading or a separator in front. With two writable formats a and b the result
  // is the heading and "a: ...;", then "b: ..." on a line of its own, indented to the same column
  // 26 as the other options' descriptions.
  std::string lines;
  for (const FontFormat& format : FontFormats()) {
    // A format without a write function cannot be an output, so it is not offered; one that gains
    // the function appears here by itself.
    if (format.write == nullptr) continue;
    // The semicolon belongs to the entry before, so it is added only once another entry follows
    // and the last one ends without it.
    lines += lines.empty() ? "      --to=FORMAT         " : ";\n                          ";
    lines += std::string(format.name) + ": " + format.help;
  }
  // The newline is needed because the --glyphs line follows the inserted text directly.
  return lines + "\n";
}

// The titles of the formats written, as the first line lists them: "PCF, BDF, PSF or OTB".
std::string WrittenFormatTitles() {
  std::string titles;
  std::string last;
  for (const FontFormat& format : FontFormats()) {
    if (format.write == nullptr) continue;
    if (!last.empty()) titles += titles.empty() ? last : ", " + last;
    last = FontFormatTitle(format);
  }
  return titles.empty() ? last : titles + " or " + last;
}

// The suffixes of the formats written, in the naming paragraph: ".pcf, .bdf, .psf, .otb".
std::string WrittenSuffixes() {
  std::string suffixes;
  for (const FontFormat& format : FontFormats()) {
    if (format.write == nullptr) continue;
    if (!suffixes.empty()) suffixes += ", ";
    suffixes += format.suffix;
  }
  return suffixes;
}

}  // namespace

void PrintConvertUsage(FILE* to) {
  std::fprintf(
      to,
      "Usage: %s [OPTION]... FILE...\n"
      "  or:  %s --info FILE...\n"
      "Convert bitmap fonts (BDF, PCF, PSF, OTB, .hex) to %s fonts:\n"
      "PCF in any layout for X servers, PSF for the console, OTB (OpenType bitmap) for\n"
      "GTK and Qt programs, TTF and WOFF2 (the pixels as outlines) for the programs and\n"
      "web pages that take only outline fonts.\n"
      "\n"
      "Each FILE is written beside it (or into the -d directory) under its whole name\n"
      "without a trailing \".gz\" or \".Z\" and then without \".bdf\" or \".pcf\" (in any\n"
      "case), followed by the suffix of the format written (%s)\n"
      "and \".gz\" with --gzip: 7x14-JISX0201.1976-0.bdf gives 7x14-JISX0201.1976-0.pcf.\n"
      "When FILE is '-', standard input is read, and what it makes goes to standard\n"
      "output unless -o names the output.\n"
      "\n",
      ConvertProgramName, ConvertProgramName, WrittenFormatTitles().c_str(),
      WrittenSuffixes().c_str());
  std::fprintf(to,
               "      --glyph-pad=N       pad glyph rows to N bytes: 1, 2, 4 or 8 (default 1)\n"
               "      --scan-unit=N       apply the byte order to units of N bytes: 1, 2 or 4\n"
               "                          (default 1)\n"
               "      --bit-order=ORDER   msb: the leftmost pixel is a byte's high bit;\n"
               "                          lsb: its low bit (default msb)\n"
               "      --byte-order=ORDER  msb or lsb byte first in each scan unit and in the\n"
               "                          file's fields (default msb); these four shape PCF only\n"
               "%s"
               "      --glyphs=SET        the glyphs of a PSF font: console (the built-in set of\n"
               "                          511 code points) or a file of code points and ranges,\n"
               "                          'U+0020-007E' a line (default: the whole font when\n"
               "                          it has at most 512 glyphs, else console)\n"
               "      --scale=N           enlarge the font N times (2 to 8) before it is\n"
               "                          written, in any format: every pixel becomes an N x N\n"
               "                          block, every metric and pixel size grows with it\n"
               "      --family=NAME       the family name of an OpenType font (--to=otb, ttf or\n"
               "                          woff2) in place of the font's own\n"
               "      --strike=PPEM       read the strike of PPEM pixels of an OTB input (default:\n"
               "                          each strike to an output of its own, FILE-PPEM.pcf)\n"
               "      --gzip              compress what is written with gzip (not OTB: font\n"
               "                          systems read no compressed OpenType)\n"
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
               "  -h, --help              display this help and exit\n"
               "      --version           output version information and exit\n"
               "\n"
               "An option that does nothing for the format written (a layout option without\n"
               "PCF, --glyphs without PSF, -f without BDF, an output option with --info) is a\n"
               "usage error.\n"
               "\n",
               FormatChoicesHelp().c_str());
  std::fprintf(to,
               "Examples:\n"
               "  %s --to=otb -d ~/.local/share/fonts term-16.bdf\n"
               "        an OTB for GTK and Qt programs (then fc-cache)\n"
               "  %s --to=otb --scale=2 -o term-32.otb term-16.bdf\n"
               "        the same at twice the size, for a HiDPI screen\n"
               "  %s --to=psf --gzip term-16.bdf\n"
               "        term-16.psf.gz, a console font for setfont\n"
               "  %s --glyph-pad=4 --scan-unit=4 *.pcf.gz && fonttool .\n"
               "        re-lay a folder of X fonts in place and build its fonts.dir\n"
               "  %s --info x.pcf.gz\n"
               "        what a font file holds and how it is laid out\n"
               "\n",
               ConvertProgramName, ConvertProgramName, ConvertProgramName, ConvertProgramName,
               ConvertProgramName);
  // What the input may hold, and the limits on what it may make.
  std::fputs(
      "FILE may hold a BDF or a PCF font, told apart by content, as plain, compress\n"
      "(.Z) or gzip data; compressed data may decode to at most 64 MiB plus 64 bytes\n"
      "per compressed byte. A font's glyph images, counted as if every row were\n"
      "padded to 8 bytes, may take at most 64 MiB plus 64 bytes for every byte of\n"
      "font text read, and so may the images --scale makes of them; a font that\n"
      "needs more is refused. A PCF file may hold at most 1 GiB. A TrueType,\n"
      "OpenType, WOFF, PSF, Type 1 or FON file is named as such and refused.\n",
      to);
  std::fputs(
      "\n"
      "An existing output is replaced only by a complete new file, which keeps the\n"
      "old one's permission bits, and its owner and group when run as root or as its\n"
      "owner; a symbolic link stays a link to the file replaced, but another user's\n"
      "link in a world-writable sticky directory (/tmp) is not followed.\n"
      "An existing BDF file is not replaced without --force. An output that is not a\n"
      "regular file, such as a FIFO or a device, is written in place; only BDF text\n"
      "is written to a terminal, no binary or gzip data. Two FILEs with the same\n"
      "output are refused, and so is an output that is the FILE itself, except a PCF\n"
      "file written again as PCF: it is read whole first, so a PCF can be\n"
      "re-laid in place. Re-laid under its own name, a file keeps its compression:\n"
      "x.pcf.gz stays gzip data and x.pcf.Z compress data.\n"
      "\n"
      "With --to=otb and -o, the FILEs become the sizes (strikes) of one OTB: one\n"
      "family and style, each of its own pixel size. When their advances do not grow\n"
      "in proportion to their pixel sizes, Pango and HarfBuzz space all sizes but one\n"
      "slightly wrong; a warning names them, and one file per size (-d DIR) avoids it.\n"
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
      "a usage error.\n"
      "\n"
      "The manual page, 'man fonttool-convert', has the whole reference.\n",
      to);
}
