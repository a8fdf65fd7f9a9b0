// fonttool-convert's console font and scaling options: names, messages and usage errors.
#include <gtest/gtest.h>

#include "psf/psf_files.h"
#include "actions/convert_action.h"
#include "support/test_support.h"

namespace {

using testsupport::ReadWholeFile;
using testsupport::ScratchDir;

const std::string Program = NORVANE_BINARY_DIR "/fonttool-convert";

// The program runs inside the scratch directory, so arguments, output names and messages can all
// use bare file names.
testsupport::ProgramRun RunConvert(const ScratchDir& dir, const std::string& args) {
  return testsupport::RunProgramIn(dir.path(), Program, args);
}

// Copies an example under a short name of the test's choosing, since output names are derived from
// the input's name.
void CopyExample(const ScratchDir& dir, const char* name, const char* as) {
  testsupport::WriteWholeFile(dir.File(as),
                              ReadWholeFile(NORVANE_SOURCE_DIR "/examples/" + std::string(name)));
}

TEST(PsfCli, OutputsAreNamedByFormAndScaledWhenAsked) {
  const struct {
    const char* args;
    const char* output;
    OutputForm form;
  } cases[] = {
      {"--to=psf", "cell.psf", {FindFontFormat("psf"), false, 1}},
      {"--to=psf --gzip --scale=3", "cell.psf.gz", {FindFontFormat("psf"), true, 3}},
      {"--scale=2", "cell.pcf", {nullptr, false, 2}},
      {"--to=bdf --scale=4 --gzip", "cell.bdf.gz", {FindFontFormat("bdf"), true, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ScratchDir dir;
    CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
    testsupport::ProgramRun run = RunConvert(dir, std::string(c.args) + " cell.bdf");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ScratchDir expected;
    // The same conversion is made by a direct call with the form the options should produce. It
    // goes to a neutral name in another directory, so the output name under test comes from the
    // program alone. A null format, as without --to, stands for PCF output.
    ASSERT_EQ(
        ConvertFontFile(dir.File("cell.bdf"), expected.File("x"), GlyphFormat{}, nullptr, c.form),
        ConvertOk);
    // The contents are compared inside EXPECT_TRUE so that a mismatch does not print whole binary
    // files.
    EXPECT_TRUE(ReadWholeFile(dir.File(c.output)) == ReadWholeFile(expected.File("x")));
  }
  // The scaled PSF has the cell three times as large.
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  ASSERT_EQ(RunConvert(dir, "--to=psf --scale=3 cell.bdf").status, 0);
  psffiles::PsfFile file;
  std::string why;
  ASSERT_TRUE(psffiles::ParsePsf(ReadWholeFile(dir.File("cell.psf")), file, why)) << why;
  // The 6 by 12 cell times 3 is 18 by 36.
  EXPECT_EQ(file.width, 18u);
  EXPECT_EQ(file.height, 36u);
}

TEST(PsfCli, WarningsNameTheInputAndRefusalsTheOutput) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  CopyExample(dir, "norvane-sans-18.bdf", "sans.bdf");
  testsupport::WriteWholeFile(dir.File("set.txt"), std::string("U+0041\nU+00C0-00C1\n"));
  testsupport::ProgramRun run = RunConvert(dir, "--to=psf --glyphs=set.txt -j 1 cell.bdf sans.bdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "fonttool-convert: cell.bdf: warning: 2 codes of the glyph set not in the font: "
            "U+00C0, U+00C1\n"
            // A refusal is its one line: no warning of the file not written comes first.
            "fonttool-convert: sans.bdf: cannot write sans.psf: proportional font (advances from 6 "
            "to 13 pixels): "
            "a console font has one advance\n");
  EXPECT_TRUE(testsupport::FileExists(dir.File("cell.psf")));
  EXPECT_FALSE(testsupport::FileExists(dir.File("sans.psf")));
}

TEST(PsfCli, UsageErrors) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  testsupport::WriteWholeFile(dir.File("bad.txt"), std::string("U+0041\nA-B\n"));
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--to=otf", "invalid output format 'otf' (use pcf, bdf, psf, otb, ttf or woff2)"},
      {"--scale=9", "invalid scale '9' (use a whole number from 2 to 8)"},
      {"--scale=0", "invalid scale '0' (use a whole number from 2 to 8)"},
      {"--glyphs=console",
       "--glyphs does nothing with PCF output: it chooses the glyphs of PSF "
       "output only"},
      {"--to=psf --glyphs=missing.txt", "invalid glyph set missing.txt: No such file or directory"},
      {"--to=psf --glyphs=bad.txt",
       "invalid glyph set bad.txt: line 2: expected U+XXXX or U+XXXX-YYYY, up to U+10FFFF, not "
       "\"A-B\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    testsupport::ProgramRun run = RunConvert(dir, std::string(c.args) + " cell.bdf");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "fonttool-convert: " + std::string(c.message) +
                           "\nTry 'fonttool-convert --help' for more information.\n");
  }
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()),
            (std::vector<std::string>{"bad.txt", "cell.bdf"}));
}

}  // namespace
