// Both programs under a file-size limit (ulimit -f) that what they write passes: the write
// fails like any other, with a message, and leaves neither a temporary file nor half a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdir/fontdir_fixtures.h"
#include "cli/cli_run.h"
#include "support/test_support.h"

namespace {

using testsupport::ScratchDir;

// 4 KB: the symbols font's PCF fits, the sans font's does not.
const std::string Limit = "prlimit --fsize=4096 ";

}  // namespace

TEST(FileSizeLimit, ConverterReportsTheFailedWriteAndKeepsTheOldOutput) {
  for (const char* jobs : {"-j 1", "-j 2"}) {
    SCOPED_TRACE(jobs);
    ScratchDir dir;
    shelltest::CopyExample(dir, "norvane-sans-18.bdf", "sans.bdf");
    shelltest::CopyExample(dir, "norvane-symbols.bdf", "sym.bdf");
    testsupport::WriteWholeFile(dir.File("sans.pcf"), std::string("old"));
    const shelltest::CliRun run =
        shelltest::RunIn(dir, std::string(jobs) + " sans.bdf sym.bdf", Limit);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "fonttool-convert: sans.bdf: cannot write sans.pcf: File too large\n");
    EXPECT_EQ(testsupport::ReadTextFile(dir.File("sans.pcf")), "old");
    EXPECT_EQ(
        testsupport::ReadWholeFile(dir.File("sym.pcf")),
        shelltest::Expected("norvane-symbols.bdf", GlyphFormat{HighBitFirst, HighByteFirst, 1, 1}));
    EXPECT_EQ(testsupport::DirectoryEntries(dir.path()),
              (std::vector<std::string>{"sans.bdf", "sans.pcf", "sym.bdf", "sym.pcf"}));
  }
}

TEST(FileSizeLimit, FonttoolKeepsTheOldFontsDir) {
  ScratchDir dir;
  fontdirtest::WriteBdf(dir.File("x.bdf"), "-n-x");
  std::string scale = "300\n";
  for (int i = 0; i < 300; ++i) {
    scale.append("f")
        .append(std::to_string(i))
        .append(".pcf -norvane-scaled-medium-r-normal--0-0-0-0-p-0-iso8859-1\n");
  }
  testsupport::WriteWholeFile(dir.File("fonts.scale"), scale);
  testsupport::WriteWholeFile(dir.File("fonts.dir"), std::string("old"));
  const testsupport::ProgramRun run =
      testsupport::RunProgramIn(dir.path(), NORVANE_BINARY_DIR "/fonttool", ".", Limit);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("cannot create ./fonts.dir: File too large"), std::string::npos)
      << run.err;
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts.dir")), "old");
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()),
            (std::vector<std::string>{"fonts.dir", "fonts.scale", "x.bdf"}));
}
