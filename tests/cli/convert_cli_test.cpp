// fonttool-convert as a user runs it: outputs, messages and exit statuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/temporary_output.h"
#include "actions/convert_action.h"
#include "cli/cli_run.h"
#include "support/convert_files.h"
#include "support/test_support.h"

using testsupport::FileExists;
using testsupport::ReadWholeFile;
using testsupport::RunCommand;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

using shelltest::CliRun;
using shelltest::CopyExample;
using shelltest::Expected;
using shelltest::RunIn;

// Only the last suffix gives way to .pcf: cell.v2.bdf becomes cell.v2.pcf with its inner dot kept,
// and the dot in the folder name fonts.d plays no part. A name without a suffix, sans, just gains
// .pcf.
TEST(ConvertCli, EachFileBecomesAPcfBesideIt) {
  ScratchDir dir;
  ASSERT_EQ(RunCommand("mkdir -p '" + dir.File("fonts.d/sub") + "'"), 0);
  CopyExample(dir, "norvane6x12.bdf", "fonts.d/sub/cell.v2.bdf");
  CopyExample(dir, "norvane-sans-18.bdf", "sans");
  CliRun run = RunIn(dir, "fonts.d/sub/cell.v2.bdf sans");
  EXPECT_EQ(run.status, 0) << run.err;
  // A successful run prints nothing on standard error, so a new note or warning would fail here.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadWholeFile(dir.File("fonts.d/sub/cell.v2.pcf")),
            Expected("norvane6x12.bdf", shelltest::DefaultLayout));
  EXPECT_EQ(ReadWholeFile(dir.File("sans.pcf")),
            Expected("norvane-sans-18.bdf", shelltest::DefaultLayout));
}

TEST(ConvertCli, OptionsChooseTheLayout) {
  struct Case {
    const char* args;
    GlyphFormat format;
  };
  // Each expected format lists bit order, byte order, glyph pad and scan unit, in that order. An
  // option left out must keep its default: the second case gives no bit order and expects
  // HighBitFirst, the third gives no scan unit and expects 1. The cases mix "--name value" with
  // "--name=value", so both spellings are covered.
  const Case cases[] = {
      {"--glyph-pad=4 --scan-unit 2 --bit-order lsb --byte-order=msb",
       {LowBitFirst, HighByteFirst, 4, 2}},
      {"--glyph-pad 8 --scan-unit=4 --byte-order lsb", {HighBitFirst, LowByteFirst, 8, 4}},
      {"--bit-order=lsb --byte-order=lsb --glyph-pad=2", {LowBitFirst, LowByteFirst, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // A fresh folder for each case keeps the sans.pcf of the case before from being compared
    // instead of a new one.
    ScratchDir dir;
    CopyExample(dir, "norvane-sans-18.bdf", "sans.bdf");
    CliRun run = RunIn(dir, std::string(c.args) + " sans.bdf");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(dir.File("sans.pcf")), Expected("norvane-sans-18.bdf", c.format));
  }
}

TEST(ConvertCli, OutputOptionNamesTheFileOrStandardOutput) {
  ScratchDir dir;
  // The name starts with a dash, so both runs below need "--" before it; without that it would be
  // taken for options.
  CopyExample(dir, "norvane-symbols.bdf", "-sym.bdf");
  const std::vector<uint8_t> expected = Expected("norvane-symbols.bdf", shelltest::DefaultLayout);
  CliRun named = RunIn(dir, "-o out.bin -- -sym.bdf");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(ReadWholeFile(dir.File("out.bin")), expected);
  // The output named with -o takes the place of the default one, so no file appears beside the
  // input.
  EXPECT_FALSE(FileExists(dir.File("-sym.pcf")));

  CliRun piped = RunIn(dir, "--output - -- -sym.bdf");
  EXPECT_EQ(piped.status, 0) << piped.err;
  // The vector is built from the whole string, zero bytes included, and compared for equality, so
  // even one extra byte printed on standard output fails the test.
  EXPECT_EQ(std::vector<uint8_t>(piped.out.begin(), piped.out.end()), expected);
}

// One failed input makes the exit status 1 but does not end the run: the good file comes last, so
// it is converted only if the program goes on after both failures.
TEST(ConvertCli, FailedFilesAreReportedAndTheRestConverted) {
  ScratchDir dir;
  WriteWholeFile(dir.File("broken.bdf"), std::string(shelltest::BrokenBdf()));
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  CliRun run = RunIn(dir, "broken.bdf missing.bdf cell.bdf");
  EXPECT_EQ(run.status, 1);
  // The messages follow the order of the operands. A font that cannot be parsed is named with the
  // line reached, 20 here, while a file that cannot be opened has no line to name.
  EXPECT_EQ(run.err,
            "fonttool-convert: broken.bdf:20: cannot read: expected ENCODING\n"
            "fonttool-convert: missing.bdf: cannot open: No such file or directory\n");
  EXPECT_FALSE(FileExists(dir.File("broken.pcf")));
  EXPECT_TRUE(FileExists(dir.File("cell.pcf")));
}

TEST(ConvertCli, WriteFailureKeepsTheOldOutput) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  // These three bytes stand for the output of an earlier run, and they must survive the failed
  // write.
  WriteWholeFile(dir.File("cell.pcf"), std::string("old"));
  // Files may not grow past one block, and the signal of that limit is ignored.
  CliRun run = RunIn(dir, "cell.bdf", "trap '' XFSZ; ulimit -f 1; ");
  EXPECT_EQ(run.status, 1);
  // An ignored signal stays ignored in the programs a shell starts. The write past the limit
  // therefore fails with EFBIG, whose text is "File too large", instead of ending the program
  // before it can report anything.
  EXPECT_EQ(run.err, "fonttool-convert: cell.bdf: cannot write cell.pcf: File too large\n");
  std::vector<uint8_t> old = ReadWholeFile(dir.File("cell.pcf"));
  EXPECT_EQ(std::string(old.begin(), old.end()), "old");
  CliRun listing;
  listing.status = RunCommand("ls -A '" + dir.path() + "'", &listing.out);
  // ls -A also lists names that start with a dot, so a temporary file left behind by the failed
  // write would show up here, hidden or not.
  EXPECT_EQ(listing.out, "cell.bdf\ncell.pcf\n");
}

// The count is one above the limit: codes 0 to 65535 make 65536 glyphs, and at most 65535 are
// allowed. The font is well formed otherwise, so the refusal comes from writing PCF, and the
// message names the output as well as the input.
TEST(ConvertCli, FontWithTooManyGlyphsIsRefused) {
  ScratchDir dir;
  std::string bdf =
      "STARTFONT 2.1\nFONT big\nSIZE 8 75 75\nFONTBOUNDINGBOX 1 1 0 0\n"
      "STARTPROPERTIES 2\nFONT_ASCENT 1\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 65536\n";
  // Each glyph has an empty 0 by 0 box, so no bitmap rows stand between BITMAP and ENDCHAR. The
  // loop must produce exactly the number that CHARS announces above, or the input would be at
  // fault and not the limit.
  for (int code = 0; code < 65536; ++code) {
    bdf += "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
           "\nSWIDTH 500 0\nDWIDTH 1 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n";
  }
  bdf += "ENDFONT\n";
  WriteWholeFile(dir.File("big.bdf"), bdf);
  WriteWholeFile(dir.File("big.pcf"), std::string("old"));
  CliRun run = RunIn(dir, "big.bdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "fonttool-convert: big.bdf: cannot write big.pcf: font has 65536 glyphs; PCF glyph "
            "indices allow at most 65535\n");
  std::vector<uint8_t> old = ReadWholeFile(dir.File("big.pcf"));
  EXPECT_EQ(std::string(old.begin(), old.end()), "old");
  // The refusal must leave the folder as it was: the old output is unchanged and no temporary file
  // lies beside it.
  std::string listing;
  RunCommand("ls -A '" + dir.path() + "'", &listing);
  EXPECT_EQ(listing, "big.bdf\nbig.pcf\n");
}

TEST(ConvertCli, OutputThatIsNotARegularFileIsWrittenInPlace) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  const std::vector<uint8_t> expected = Expected("norvane6x12.bdf", shelltest::DefaultLayout);
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> received;
  // Opening a FIFO blocks until the other end is opened too, so the reading has to happen in a
  // thread of its own while the program runs. The thread fills received, which may be looked at
  // only after join.
  std::thread reader([&] { received = ReadWholeFile(fifo); });
  CliRun piped = RunIn(dir, "-o pipe cell.bdf");
  // Frees a reader still waiting because the program did not open the FIFO.
  int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  // With O_NONBLOCK the open fails at once when nobody is reading, which is the normal case after
  // a good run. If a reader is still waiting, the open succeeds and this close gives it an end of
  // file, so join returns.
  if (unblock >= 0) ::close(unblock);
  reader.join();
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(received, expected);
  // lstat looks at the name itself. Had the program put a new file in place under this name, the
  // mode would no longer be that of a FIFO.
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // The devices are tried only once the platform layer is seen to write them in place,
  // so that a fault cannot replace them.
  for (const char* device : {"/dev/null", "/dev/full"}) {
    TemporaryOutput probe(device);
    // These are assertions, not expectations, because a failure has to leave the test before the
    // program is run on a real device.
    ASSERT_GE(probe.Create(), 0) << device;
    ASSERT_TRUE(probe.WritesInPlace()) << device;
  }
  CliRun discarded = RunIn(dir, "-o /dev/null cell.bdf");
  EXPECT_EQ(discarded.status, 0) << discarded.err;
  // /dev/full can be opened, but writes to it fail with ENOSPC, so this run checks that an error
  // from the writing itself reaches the user and the exit status.
  CliRun full = RunIn(dir, "-o /dev/full cell.bdf");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err,
            "fonttool-convert: cell.bdf: cannot write /dev/full: No space left on device\n");
  // After one successful and one failed run, both names must still be character devices.
  for (const char* device : {"/dev/null", "/dev/full"}) {
    ASSERT_EQ(::lstat(device, &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << device;
  }
}

TEST(ConvertCli, OutputProblemsNameTheirCause) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "same.bdf");
  const std::vector<uint8_t> source = ReadWholeFile(dir.File("same.bdf"));
  struct Case {
    const char* args;
    const char* err;
  };
  // In the last case the shell opens same.bdf and the program is given only "-", and the output is
  // spelled ./same.bdf. Comparing names could not find the clash; the two have to be recognised as
  // the same file.
  const Case cases[] = {
      {"-o nodir/cell.pcf same.bdf",
       "fonttool-convert: same.bdf: cannot write nodir/cell.pcf: cannot create a temporary file: "
       "No such file or directory\n"},
      {"-o same.bdf same.bdf",
       "fonttool-convert: same.bdf: cannot write same.bdf: is the input file itself\n"},
      {"-o ./same.bdf - < same.bdf",
       "fonttool-convert: standard input: cannot write ./same.bdf: is the input file itself\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun run = RunIn(dir, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    // Checked after each case, since the cases share one folder and each needs the input intact.
    // An output opened for writing too early would have emptied it.
    EXPECT_EQ(ReadWholeFile(dir.File("same.bdf")), source);
  }
}

// Each failure is one line that says what failed and why, with the way out where there is
// one: text that is no font, a folder the user may not write, one bad size of an OTB.
TEST(ConvertCli, FailuresSayWhatTheyAreAndTheWayOut) {
  ScratchDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  WriteWholeFile(dir.File("notes.txt"), std::string("shopping list\nmilk\n"));
  WriteWholeFile(dir.File("cut.bdf"), std::string("STARTFONT 2.1\nFONT -x\n"));
  WriteWholeFile(dir.File("commented.bdf"), std::string("COMMENT first\nSTARTFONT 2.1\n"));
  ASSERT_EQ(::mkdir(dir.File("ro").c_str(), 0755), 0);
  CopyExample(dir, "norvane6x12.bdf", "ro/cell.bdf");
  ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0555), 0);
  const std::string asUser =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  struct Case {
    std::string args;
    std::string err;
    std::string prefix;
  };
  const Case cases[] = {
      {"notes.txt", "fonttool-convert: notes.txt: cannot read: not a BDF, HEX, OTB, PCF or PSF font\n", ""},
      // A BDF that begins with a comment is read as one, and its own reason stands.
      {"commented.bdf", "fonttool-convert: commented.bdf:2: cannot read: unexpected end of file\n",
       ""},
      {"ro/cell.bdf",
       "fonttool-convert: ro/cell.bdf: cannot write ro/cell.pcf: cannot create a temporary file: "
       "Permission denied; -d DIR writes the output into another folder\n",
       asUser},
      {"--to=otb -o cell.otb cell.bdf cut.bdf",
       "fonttool-convert: cut.bdf:2: cannot read: unexpected end of file; cell.otb was not "
       "written\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    if (!c.prefix.empty() && !testsupport::HaveProgram("setpriv")) continue;
    CliRun run = RunIn(dir, c.args, c.prefix);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_FALSE(testsupport::FileExists(dir.File("cell.otb")));
  EXPECT_FALSE(testsupport::FileExists(dir.File("ro/cell.pcf")));
  ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0755), 0);
}

// Two inputs of one run with the same output: the later one fails and names the earlier;
// the run goes on with the next input.
TEST(ConvertCli, LaterInputWithAnEarlierOutputFails) {
  if (!testsupport::HaveProgram("gzip")) GTEST_SKIP() << "gzip not installed";
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "f.bdf");
  CopyExample(dir, "norvane-sans-18.bdf", "sans.bdf");
  // Two pairs of inputs lead to one output each: f.bdf and f.bdf.gz to f.pcf, a.x.bdf and a.x.BDF
  // to a.x.pcf. The two files of a pair hold different fonts, so the content of the output tells
  // which input was written.
  ASSERT_EQ(RunCommand("cd '" + dir.path() + "' && gzip -c sans.bdf > f.bdf.gz && " +
                       "cp f.bdf a.x.bdf && cp sans.bdf a.x.BDF"),
            0);
  const std::vector<uint8_t> cell = Expected("norvane6x12.bdf", shelltest::DefaultLayout);
  CliRun run = RunIn(dir, "f.bdf f.bdf.gz a.x.bdf a.x.BDF sans.bdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "fonttool-convert: f.bdf.gz: cannot write f.pcf: already written from 'f.bdf' in this "
            "run\n"
            "fonttool-convert: a.x.BDF: cannot write a.x.pcf: already written from 'a.x.bdf' in "
            "this run\n");
  EXPECT_EQ(ReadWholeFile(dir.File("f.pcf")), cell);
  EXPECT_EQ(ReadWholeFile(dir.File("a.x.pcf")), cell);
  // The last operand has an output of its own and must be converted although two inputs before it
  // failed.
  EXPECT_EQ(ReadWholeFile(dir.File("sans.pcf")),
            Expected("norvane-sans-18.bdf", shelltest::DefaultLayout));

  // Standard input read twice would write standard output twice.
  CliRun twice = RunIn(dir, "- - < f.bdf");
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err,
            "fonttool-convert: standard input: cannot write standard output: already written from "
            "'standard input' in this run\n");
  // Exactly one copy of the font is on standard output; a second one appended to it would break
  // the equality.
  EXPECT_EQ(std::vector<uint8_t>(twice.out.begin(), twice.out.end()), cell);
}

TEST(ConvertCli, DashReadsStandardInput) {
  ScratchDir dir;
  CopyExample(dir, "norvane-symbols.bdf", "sym.bdf");
  const std::vector<uint8_t> expected =
      Expected("norvane-symbols.bdf", {LowBitFirst, HighByteFirst, 4, 2});
  const std::string layout = "--glyph-pad 4 --scan-unit 2 --bit-order lsb ";
  // The empty prefix reads a redirected file, the second a pipe. The gzip one sends compressed
  // data without a file name, so the compression can be told only from the bytes.
  std::vector<std::string> prefixes = {"", "cat sym.bdf | "};
  if (testsupport::HaveProgram("gzip")) prefixes.push_back("gzip -c sym.bdf | ");
  for (const std::string& prefix : prefixes) {
    SCOPED_TRACE(prefix);
    // The redirection is added only without a pipe, because it would take the place of the pipe as
    // standard input.
    const std::string redirect = prefix.empty() ? " < sym.bdf" : "";
    CliRun toOut = RunIn(dir, layout + "-" + redirect, prefix);
    EXPECT_EQ(toOut.status, 0) << toOut.err;
    EXPECT_EQ(std::vector<uint8_t>(toOut.out.begin(), toOut.out.end()), expected);

    CliRun toFile = RunIn(dir, layout + "-o out.pcf -" + redirect, prefix);
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(ReadWholeFile(dir.File("out.pcf")), expected);
    // Without this, the next pass could find the out.pcf of this one and succeed without writing
    // anything.
    std::remove(dir.File("out.pcf").c_str());
  }
  CliRun empty = RunIn(dir, "- < /dev/null");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err.rfind("fonttool-convert: standard input:1: cannot read: ", 0), 0u)
      << empty.err;
  EXPECT_EQ(empty.out, "");
}

TEST(ConvertCli, UsageErrorsExitWithTwo) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  struct Case {
    const char* args;
    const char* firstLine;
  };
  const Case cases[] = {
      {"", "fonttool-convert: missing file operand"},
      {"--glyph-pad=3 cell.bdf", "fonttool-convert: invalid glyph pad '3' (use 1, 2, 4 or 8)"},
      {"--scan-unit 8 cell.bdf", "fonttool-convert: invalid scan unit '8' (use 1, 2 or 4)"},
      {"--bit-order=big cell.bdf", "fonttool-convert: invalid bit order 'big' (use msb or lsb)"},
      {"--byte-order cell.bdf", "fonttool-convert: invalid byte order 'cell.bdf' (use msb or lsb)"},
      {"--frobnicate cell.bdf", "fonttool-convert: unrecognized option '--frobnicate'"},
      {"-o a.pcf cell.bdf cell.bdf",
       "fonttool-convert: -o names the output of a single FILE, but 2 were given"},
      {"cell.bdf -o", "fonttool-convert: option requires an argument -- 'o'"},
      {"-j 0 cell.bdf", "fonttool-convert: invalid job count '0' (use a whole number from 1)"},
      {"--jobs=many cell.bdf",
       "fonttool-convert: invalid job count 'many' (use a whole number from 1)"},
      {"-j 99999999999 cell.bdf",
       "fonttool-convert: invalid job count '99999999999' (use a whole number from 1)"},
      {"--to=otf cell.bdf",
       "fonttool-convert: invalid output format 'otf' (use pcf, bdf, psf, otb, ttf or woff2)"},
      {"--gzip=yes cell.bdf", "fonttool-convert: option '--gzip' doesn't allow an argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun run = RunIn(dir, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              std::string(c.firstLine) + "\nTry 'fonttool-convert --help' for more information.\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(FileExists(dir.File("cell.pcf")));
  EXPECT_FALSE(FileExists(dir.File("a.pcf")));
}

TEST(ConvertCli, HelpAndVersion) {
  ScratchDir dir;
  CliRun help = RunIn(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: fonttool-convert [OPTION]... FILE...\n", 0), 0u) << help.out;
  for (const char* option : {"--glyph-pad", "--scan-unit", "--bit-order", "--byte-order", "-o",
                             "--to=FORMAT", "--gzip", "-j, --jobs=N", "re-laid in place"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  CliRun shortHelp = RunIn(dir, "-h");
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.out, help.out);
  CliRun version = RunIn(dir, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "fonttool-convert (Norvane Font Tool) 0.1.0\n");
}
