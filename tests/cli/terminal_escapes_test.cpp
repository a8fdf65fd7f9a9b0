// What a font or a file name holds reaches the terminal only in a visible form: control
// characters and bytes that are no UTF-8 are escaped in --info, in the one-line messages
// of both programs, and in fonts.dir's duplicate report, while the files written (BDF,
// fonts.dir) keep the bytes as the font gave them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"

using shelltest::CliRun;
using shelltest::RunIn;
using testsupport::ReadWholeFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

namespace {

// A terminal title, a bell, a byte that is no UTF-8, a C1 CSI and a plain e-acute.
const std::string Hostile = "-x-\x1b]0;owned\x07-\xff-\xc2\x9b" "2J-\xc3\xa9";
const std::string HostileShown = "-x-\\x1b]0;owned\\x07-\\xff-\\xc2\\x9b2J-\xc3\xa9";

// The cell example with its FONT line replaced.
std::string ExampleNamed(const std::string& font) {
  const std::vector<uint8_t> bytes = ReadWholeFile(shelltest::ExampleFont("norvane6x12.bdf"));
  std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find("\nFONT ") + 1;
  text.replace(at, text.find('\n', at) - at, "FONT " + font);
  return text;
}

// Whether the text holds a control character other than the line feeds and tabs of the
// messages' own form.
bool HoldsControls(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) return true;
  }
  return false;
}

}  // namespace

TEST(TerminalEscapes, InfoShowsTheFontNameEscaped) {
  ScratchDir dir;
  WriteWholeFile(dir.File("evil.bdf"), ExampleNamed(Hostile));
  const CliRun run = RunIn(dir, "--info evil.bdf");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nfont: " + HostileShown + "\n"), std::string::npos) << run.out;
  EXPECT_FALSE(HoldsControls(run.out));

  // The BDF written keeps the name's bytes.
  ASSERT_EQ(RunIn(dir, "evil.bdf").status, 0);
  ASSERT_EQ(RunIn(dir, "--to=bdf -o again.bdf evil.pcf").status, 0);
  const std::vector<uint8_t> again = ReadWholeFile(dir.File("again.bdf"));
  EXPECT_NE(std::string(again.begin(), again.end()).find("\nFONT " + Hostile + "\n"),
            std::string::npos);
}

TEST(TerminalEscapes, MessagesShowFileAndFontTextEscaped) {
  ScratchDir dir;
  // A file name that clears the screen and returns the cursor, its font cut short.
  WriteWholeFile(dir.File("bad\x1b[2J\r.bdf"), std::string("STARTFONT 2.1\nFONT x\n"));
  const CliRun bad = RunIn(dir, "bad*.bdf");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "fonttool-convert: bad\\x1b[2J\\r.bdf:2: cannot read: unexpected end of file\n");

  // A glyph name in a writer's reason.
  const std::string wide =
      "STARTFONT 2.1\nFONT -Test-Wide-Medium-R-Normal--12-120-75-75-P-60-ISO10646-1\n"
      "SIZE 12 75 75\nFONTBOUNDINGBOX 300 1 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 1\n"
      "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR w\x1b]2;x\x07ide\nENCODING 65\n"
      "SWIDTH 500 0\nDWIDTH 300 0\nBBX 300 1 0 0\nBITMAP\n0\nENDCHAR\nENDFONT\n";
  WriteWholeFile(dir.File("wide.bdf"), wide);
  const CliRun otb = RunIn(dir, "--to=otb wide.bdf");
  EXPECT_EQ(otb.status, 1);
  EXPECT_NE(otb.err.find("glyph \"w\\x1b]2;x\\x07ide\" is larger than 255 pixels"),
            std::string::npos)
      << otb.err;
  EXPECT_FALSE(HoldsControls(otb.err));
}

TEST(TerminalEscapes, FontsDirKeepsTheNameAndItsMessagesEscapeIt) {
  ScratchDir dir;
  WriteWholeFile(dir.File("a.bdf"), ExampleNamed(Hostile));
  ASSERT_EQ(RunIn(dir, "a.bdf").status, 0);
  const std::string fonttool = NORVANE_BINARY_DIR "/fonttool";
  const auto built = testsupport::RunProgramIn(dir.path(), fonttool, ".");
  EXPECT_EQ(built.status, 0) << built.err;
  const std::vector<uint8_t> fontsDir = ReadWholeFile(dir.File("fonts.dir"));
  EXPECT_NE(std::string(fontsDir.begin(), fontsDir.end()).find("a.pcf -x-\x1b]0;owned\x07-"),
            std::string::npos);

  // Two fonts of that name: the report names it, escaped.
  ASSERT_EQ(RunIn(dir, "-o b.pcf a.bdf").status, 0);
  const auto twice = testsupport::RunProgramIn(dir.path(), fonttool, ".");
  EXPECT_EQ(twice.status, 1);
  EXPECT_FALSE(HoldsControls(twice.err)) << twice.err;
  EXPECT_NE(twice.err.find("Duplicate font names -x-\\x1b]0;owned\\x07-"), std::string::npos)
      << twice.err;

  // A file that is no font, under a name that retitles the terminal.
  ASSERT_EQ(::unlink(dir.File("b.pcf").c_str()), 0);
  WriteWholeFile(dir.File("bad\x1b]0;t\x07.pcf"), std::string("not a font"));
  const auto refused = testsupport::RunProgramIn(dir.path(), fonttool, ".");
  EXPECT_EQ(refused.status, 1);
  EXPECT_FALSE(HoldsControls(refused.err)) << refused.err;
  EXPECT_NE(refused.err.find("bad\\x1b]0;t\\x07.pcf"), std::string::npos) << refused.err;
}
