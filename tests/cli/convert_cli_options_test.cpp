// fonttool-convert's output forms, PCF input and parallel runs, as a user runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/convert_files.h"
#include "support/test_support.h"

using shelltest::CliRun;
using shelltest::CopyExample;
using shelltest::Expected;
using shelltest::RunIn;
using testsupport::DirectoryEntries;
using testsupport::FileExists;
using testsupport::ReadWholeFile;
using testsupport::RunCommand;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

namespace {

// The layout that --glyph-pad 4 --bit-order lsb must produce; the byte order and scan unit are
// those the program uses when no option names them.
const GlyphFormat Pad4Lsb{LowBitFirst, HighByteFirst, 4, 1};

}  // namespace

TEST(ConvertCliOptions, FormsNameTheirOutputsAndWriteWhatTheActionWrites) {
  struct Case {
    const char* args;
    const char* output;
    OutputForm form;
  };
  const Case cases[] = {
      {"--gzip --glyph-pad 4 --bit-order lsb", "sans.pcf.gz", {PcfRow(), true}},
      {"--to=bdf -o out.bdf", "out.bdf", {BdfRow(), false}},
      {"--to bdf --gzip", "sans.bdf.gz", {BdfRow(), true}},
      {"--to=pcf --glyph-pad 4 --bit-order lsb", "sans.pcf", {PcfRow(), false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ScratchDir dir;
    CopyExample(dir, "norvane-sans-18.bdf", "sans.bdf");
    CliRun run = RunIn(dir, std::string(c.args) + " sans.bdf");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // BDF text is the same in any layout.
    EXPECT_EQ(ReadWholeFile(dir.File(c.output)), Expected("norvane-sans-18.bdf", Pad4Lsb, c.form));
    EXPECT_EQ(DirectoryEntries(dir.path()).size(), 2u);
  }
  ScratchDir dir;
  CopyExample(dir, "norvane-symbols.bdf", "sym.bdf");
  CliRun piped = RunIn(dir, "--gzip --to=bdf - < sym.bdf");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(std::vector<uint8_t>(piped.out.begin(), piped.out.end()),
            Expected("norvane-symbols.bdf", shelltest::DefaultLayout, {BdfRow(), true}));
}

// A PCF is re-laid in place, by its default name or by -o; nothing else may replace its input.
TEST(ConvertCliOptions, PcfIsReLaidInPlaceButNoSourceIsLost) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  const std::vector<uint8_t> source = ReadWholeFile(dir.File("cell.bdf"));
  // Makes cell.pcf in the default layout, the file that the next runs re-lay.
  ASSERT_EQ(RunIn(dir, "cell.bdf").status, 0);
  // The second run meets a file that already has the wanted layout and must leave the same bytes.
  for (const char* args : {"--glyph-pad 4 --bit-order lsb cell.pcf",
                           "--glyph-pad=4 --bit-order=lsb -o cell.pcf cell.pcf"}) {
    SCOPED_TRACE(args);
    CliRun run = RunIn(dir, args);
    EXPECT_EQ(run.status, 0) << run.err;
    // The expected bytes come straight from the BDF, so re-laying a PCF must equal converting its
    // source in that layout.
    EXPECT_EQ(ReadWholeFile(dir.File("cell.pcf")), Expected("norvane6x12.bdf", Pad4Lsb));
  }
  const std::vector<uint8_t> relaid = ReadWholeFile(dir.File("cell.pcf"));
  struct Case {
    const char* args;
    const char* input;
    const char* output;
  };
  // --to=bdf on cell.bdf names the input itself by default, and --force does not lift the refusal.
  // The last case shows that a PCF input is protected too once the output is another form.
  const Case refused[] = {
      {"--to=bdf cell.bdf", "cell.bdf", "cell.bdf"},
      {"--to=bdf --force cell.bdf", "cell.bdf", "cell.bdf"},
      {"-o cell.bdf cell.bdf", "cell.bdf", "cell.bdf"},
      {"--to=bdf -o cell.pcf cell.pcf", "cell.pcf", "cell.pcf"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.args);
    CliRun run = RunIn(dir, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("fonttool-convert: ") + c.input + ": cannot write " + c.output +
                           ": is the input file itself\n");
  }
  EXPECT_EQ(ReadWholeFile(dir.File("cell.bdf")), source);
  EXPECT_EQ(ReadWholeFile(dir.File("cell.pcf")), relaid);
  // Refused runs must leave no partial or temporary files beside the two fonts.
  EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"cell.bdf", "cell.pcf"}));
}

// Files converted at once give the bytes and the messages of one by one: failures,
// outputs that an earlier file wrote, and a PCF that an earlier file made, read after it.
// The largest file, which starts first, comes first in the list as well as last.
TEST(ConvertCliOptions, JobsGiveTheBytesAndMessagesOfOneByOne) {
  if (!testsupport::HaveProgram("gzip")) GTEST_SKIP() << "gzip not installed";
  // The order matters: cell.bdf.gz wants the cell.pcf that cell.bdf has claimed, and made.pcf does
  // not exist until made.bdf is converted.
  const std::string files =
      "broken.bdf big.bdf cell.bdf cell.bdf.gz sym.bdf missing.bdf made.bdf made.pcf "
      "sans.pcf copy1.bdf copy2.bdf copy3.bdf";
  const std::vector<std::string> outputs = {"big.pcf",  "cell.pcf",  "sym.pcf",   "made.pcf",
                                            "sans.pcf", "copy1.pcf", "copy2.pcf", "copy3.pcf"};
  std::vector<std::vector<uint8_t>> reference;
  // The one-job run comes first and sets the reference. Twelve jobs is one for each file, and the
  // empty string leaves the number to the program.
  for (const char* jobs : {"-j 1", "-j 4", "--jobs=12", ""}) {
    SCOPED_TRACE(jobs);
    ScratchDir dir;
    CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
    CopyExample(dir, "norvane-symbols.bdf", "sym.bdf");
    CopyExample(dir, "norvane-sans-18.bdf", "made.bdf");
    CopyExample(dir, "norvane-sans-18.bdf", "sans.bdf");
    WriteWholeFile(dir.File("broken.bdf"), std::string(shelltest::BrokenBdf()));
    std::string big = "STARTFONT 2.1\n";
    // 20000 lines of 50 bytes add a million bytes to the file without changing the font.
    for (int i = 0; i < 20000; ++i) big += "COMMENT a long header makes this the largest file\n";
    const std::vector<uint8_t> sans = ReadWholeFile(dir.File("sans.bdf"));
    // Skips the 14 bytes of "STARTFONT 2.1\n", which big already starts with.
    big.append(sans.begin() + 14, sans.end());
    WriteWholeFile(dir.File("big.bdf"), big);
    // sans.pcf is made beforehand and its BDF removed, so the run under test gets a PCF as input
    // with no source beside it.
    ASSERT_EQ(RunCommand("cd '" + dir.path() + "' && gzip -c sym.bdf > cell.bdf.gz && '" +
                         shelltest::Program + "' -j 1 sans.bdf && rm sans.bdf && " +
                         "for n in 1 2 3; do cp cell.bdf copy$n.bdf; done"),
              0);
    CliRun run = RunIn(dir, std::string(jobs) + " " + files);
    EXPECT_EQ(run.status, 1);
    // Messages must come in the order of the file list, not in the order in which jobs finish, and
    // failed files must not stop the others.
    EXPECT_EQ(run.err,
              "fonttool-convert: broken.bdf:20: cannot read: expected ENCODING\n"
              "fonttool-convert: cell.bdf.gz: cannot write cell.pcf: already written from "
              "'cell.bdf' in this run\n"
              "fonttool-convert: missing.bdf: cannot open: No such file or directory\n"
              "fonttool-convert: made.pcf: cannot write made.pcf: already written from 'made.bdf' "
              "in this run\n");
    std::vector<std::vector<uint8_t>> written;
    for (const std::string& output : outputs) {
      written.push_back(ReadWholeFile(dir.File(output)));
      // Empty results would compare equal below, so each output must hold data.
      EXPECT_FALSE(written.back().empty()) << output;
    }
    EXPECT_EQ(written[0], written[3]);  // big.bdf holds the font of made.bdf
    EXPECT_FALSE(FileExists(dir.File("broken.pcf")));
    if (reference.empty()) {
      reference = written;
    } else {
      EXPECT_EQ(written, reference);
    }
  }
}
