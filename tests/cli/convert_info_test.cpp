// fonttool-convert --info: what a font file holds, one "key: value" a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/convert_files.h"
#include "support/test_support.h"

using shelltest::CliRun;
using shelltest::CopyExample;
using shelltest::RunIn;
using testsupport::ReadWholeFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

namespace {

const char* const CellFacts =
    "font: -Norvane-Cell-Medium-R-Normal--12-120-75-75-C-60-ISO8859-1\n"
    "family: Cell\n"
    "weight: Medium\n"
    "slant: R\n"
    "spacing: C\n"
    "glyphs: 95\n"
    "encoded codes: 95\n"
    "code range: 32-126\n"
    "pixel size: 12\n"
    "resolution: 75 75\n"
    "charset: ISO8859-1\n"
    "font bounding box: 6 12 0 -2\n"
    "cell size: 6 12\n";

const char* const AllTables =
    "tables: properties, accelerators, metrics, bitmaps, ink metrics, encodings, scalable "
    "widths, glyph names, BDF accelerators\n";

}  // namespace

// One of our PCF files in a layout other than the default reports that layout; the BDF it
// came from the same font, without a layout; nothing is written.
TEST(ConvertInfo, ReportsFormatLayoutTablesAndTheFont) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  ASSERT_EQ(
      RunIn(dir, "--glyph-pad 4 --scan-unit 2 --bit-order lsb --byte-order lsb cell.bdf").status,
      0);
  const std::vector<std::string> before = testsupport::DirectoryEntries(dir.path());
  CliRun run = RunIn(dir, "--info cell.pcf cell.bdf");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, std::string("file: cell.pcf\nformat: PCF\ncompression: none\n") +
                         "glyph pad: 4\nscan unit: 2\nbit order: lsb\nbyte order: lsb\n" +
                         AllTables + CellFacts +
                         "\nfile: cell.bdf\nformat: BDF\ncompression: none\n" + CellFacts);
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()), before);
}

// Compressed data is named, also from standard input; a font without a cell has no cell
// size, and codes count in rows and columns.
TEST(ConvertInfo, CompressionAndFontsWithoutACell) {
  if (!testsupport::HaveProgram("gzip")) GTEST_SKIP() << "gzip not installed";
  ScratchDir dir;
  CopyExample(dir, "norvane-sans-18.bdf", "sans.bdf");
  ASSERT_EQ(RunIn(dir, "--gzip sans.bdf").status, 0);
  CliRun run = RunIn(dir, "--info - < sans.pcf.gz");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("file: -\nformat: PCF\ncompression: gzip\nglyph pad: 1\nscan unit: 1\n"
                          "bit order: msb\nbyte order: msb\n",
                          0),
            0u)
      << run.out;
  EXPECT_EQ(run.out.find("cell size:"), std::string::npos) << run.out;
  for (const char* key :
       {"\nfont: ", "\nglyphs: ", "\nencoded codes: ", "\ncode range: ", "\npixel size: 18\n",
        "\nresolution: ", "\ncharset: ", "\nfont bounding box: "}) {
    EXPECT_NE(run.out.find(key), std::string::npos) << key;
  }
}

// A file that is not a readable font gives its reason as a conversion would, and exit 1;
// the others are still described.
TEST(ConvertInfo, UnreadableFilesAreReported) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  ASSERT_EQ(RunIn(dir, "cell.bdf").status, 0);
  std::vector<uint8_t> cut = ReadWholeFile(dir.File("cell.pcf"));
  cut.resize(6);
  WriteWholeFile(dir.File("cut.pcf"), cut);
  WriteWholeFile(dir.File("broken.bdf"), std::string(shelltest::BrokenBdf()));
  WriteWholeFile(dir.File("font.ttf"),
                 std::string("\x00\x01\x00\x00\x00\x0f\x00\x80\x00\x03\x00\x70", 12));
  CliRun run = RunIn(dir, "--info cut.pcf missing.pcf broken.bdf font.ttf cell.pcf");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.err,
      "fonttool-convert: cut.pcf: cannot read: the table of contents runs past the end of "
      "the file\n"
      "fonttool-convert: missing.pcf: cannot open: No such file or directory\n"
      "fonttool-convert: broken.bdf:20: cannot read: expected ENCODING\n"
      "fonttool-convert: font.ttf: cannot read: a TrueType font; only BDF, HEX, OTB, PCF and PSF are read\n");
  EXPECT_EQ(run.out.rfind("file: cell.pcf\nformat: PCF\n", 0), 0u) << run.out;
}

// A console font tells its version, cell and table; Unicode codes come as U+XXXX ranges,
// as the .hex it was made from shows them.
TEST(ConvertInfo, ConsoleFontsAndHexFilesTellTheirCodePoints) {
  ScratchDir dir;
  std::string hex;
  for (const char* code : {"0041", "0042", "0043", "0100"})
    hex += std::string(code) + ":" + std::string(32, '0') + "\n";
  WriteWholeFile(dir.File("u.hex"), hex);
  ASSERT_EQ(RunIn(dir, "--to=psf u.hex").status, 0);
  CliRun run = RunIn(dir, "--info u.hex u.psf");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string style =
      "family: Unifont\nweight: Medium\nslant: R\nspacing: C\nglyphs: 4\nencoded codes: 4\n"
      "code range: 65-256\ncode points: U+0041-U+0043, U+0100\n";
  EXPECT_NE(run.out.find("file: u.hex\nformat: HEX\ncompression: none\n"
                         "font: -gnu-Unifont-Medium-R-Normal-Sans-16-160-75-75-c-80-iso10646-1\n" +
                         style),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("file: u.psf\nformat: PSF\ncompression: none\npsf version: 2\n"
                         "psf cell: 8x16\nunicode table: yes\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("family: console\nweight: medium\nslant: r\nspacing: C\nglyphs: 4\n"
                         "encoded codes: 4\ncode range: 65-256\ncode points: U+0041-U+0043, "
                         "U+0100\n"),
            std::string::npos)
      << run.out;
}
