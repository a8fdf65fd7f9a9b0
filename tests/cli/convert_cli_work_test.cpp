// fonttool-convert on real work: names with dots, files re-laid in place, an output
// folder, a BDF never replaced unasked, what -v and -q print, binary output kept off a
// terminal and the progress line shown only there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_run.h"
#include "cli/terminal_run.h"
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

const GlyphFormat Pad4{HighBitFirst, HighByteFirst, 4, 1};
const OutputForm Gzip{nullptr, true};

std::vector<std::string> Entries(const ScratchDir& dir) { return DirectoryEntries(dir.path()); }

}  // namespace

// Distribution font names hold dots; the output keeps them all.
TEST(ConvertCliWork, NamesWithDotsAreKeptWhole) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "7x14-JISX0201.1976-0.bdf");
  CopyExample(dir, "norvane-sans-18.bdf", "foo.iso8859-1.BDF");
  CliRun run = RunIn(dir, "7x14-JISX0201.1976-0.bdf foo.iso8859-1.BDF");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(dir.File("7x14-JISX0201.1976-0.pcf")),
            Expected("norvane6x12.bdf", shelltest::DefaultLayout));
  EXPECT_EQ(ReadWholeFile(dir.File("foo.iso8859-1.pcf")),
            Expected("norvane-sans-18.bdf", shelltest::DefaultLayout));
  CliRun bdf = RunIn(dir, "--to=bdf --gzip 7x14-JISX0201.1976-0.pcf");
  EXPECT_EQ(bdf.status, 0) << bdf.err;
  EXPECT_TRUE(FileExists(dir.File("7x14-JISX0201.1976-0.bdf.gz")));
  EXPECT_EQ(Entries(dir).size(), 5u);
}

// A compressed PCF re-laid under its own name keeps name and compression, gzip or compress
// data, so that fonts.dir lists the re-laid font; the dialog's Convert names it the same.
TEST(ConvertCliWork, CompressedPcfIsReLaidUnderItsOwnName) {
  if (!testsupport::HaveProgram("gzip") || !testsupport::HaveProgram("compress")) {
    GTEST_SKIP() << "gzip or compress not installed";
  }
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  ASSERT_EQ(RunIn(dir, "-o 'x.iso8859-1.pcf' cell.bdf").status, 0);
  ASSERT_EQ(RunCommand("cd '" + dir.path() +
                       "' && gzip -c x.iso8859-1.pcf > x.iso8859-1.pcf.gz && "
                       "compress -c x.iso8859-1.pcf > y.pcf.Z && rm x.iso8859-1.pcf cell.bdf"),
            0);
  const std::vector<uint8_t> relaid = Expected("norvane6x12.bdf", Pad4, Gzip);
  // What compress itself makes of the re-laid font.
  ASSERT_EQ(RunIn(dir, "-o relaid.pcf --glyph-pad 4 x.iso8859-1.pcf.gz").status, 0);
  ASSERT_EQ(RunCommand("cd '" + dir.path() +
                       "' && compress -c relaid.pcf > relaid.pcf.Z && rm relaid.pcf") &
                ~2,
            0);
  const std::vector<uint8_t> relaidCompressed = ReadWholeFile(dir.File("relaid.pcf.Z"));
  ASSERT_EQ(RunCommand("rm '" + dir.File("relaid.pcf.Z") + "'"), 0);

  CliRun gz = RunIn(dir, "--glyph-pad 4 x.iso8859-1.pcf.gz");
  EXPECT_EQ(gz.status, 0) << gz.err;
  EXPECT_EQ(gz.err, "");
  EXPECT_EQ(ReadWholeFile(dir.File("x.iso8859-1.pcf.gz")), relaid);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"x.iso8859-1.pcf.gz", "y.pcf.Z"}));

  for (const char* options : {"--glyph-pad 4", "--glyph-pad 4 --gzip"}) {
    SCOPED_TRACE(options);
    CliRun z = RunIn(dir, std::string(options) + " y.pcf.Z");
    EXPECT_EQ(z.status, 0) << z.err;
    EXPECT_EQ(z.err, "");
    EXPECT_EQ(ReadWholeFile(dir.File("y.pcf.Z")), relaidCompressed);
  }
  std::string back;
  ASSERT_EQ(RunCommand("uncompress -c '" + dir.File("y.pcf.Z") + "'", &back), 0);
  const std::vector<uint8_t> plain = Expected("norvane6x12.bdf", Pad4);
  EXPECT_EQ(back, std::string(plain.begin(), plain.end()));
  CliRun verbose = RunIn(dir, "-v --glyph-pad 4 y.pcf.Z");
  EXPECT_EQ(verbose.err,
            "y.pcf.Z -> y.pcf.Z: PCF (compress), glyph pad 4, scan unit 1, bit order "
            "msb, byte order msb\n");
  // Another output format is no re-lay: its own suffix, compressed only when asked.
  CliRun bdf = RunIn(dir, "--to=bdf x.iso8859-1.pcf.gz");
  EXPECT_EQ(bdf.status, 0) << bdf.err;
  EXPECT_EQ(Entries(dir),
            (std::vector<std::string>{"x.iso8859-1.bdf", "x.iso8859-1.pcf.gz", "y.pcf.Z"}));
}

// A BDF is the file people edit: it is replaced only with --force, and the run goes on.
TEST(ConvertCliWork, ExistingBdfIsReplacedOnlyWithForce) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  CopyExample(dir, "norvane-symbols.bdf", "sym.bdf");
  ASSERT_EQ(RunIn(dir, "cell.bdf sym.bdf").status, 0);
  ASSERT_EQ(::remove(dir.File("sym.bdf").c_str()), 0);
  ASSERT_EQ(::symlink("cell.bdf", dir.File("link.bdf").c_str()), 0);
  ASSERT_EQ(::symlink("cell.pcf", dir.File("link.pcf").c_str()), 0);
  const std::vector<uint8_t> source = ReadWholeFile(dir.File("cell.bdf"));
  // The BDF of a PCF holds the PCF's properties, which a BDF source's own BDF may not.
  const auto bdfOfPcf = [&](const char* pcf) {
    ScratchDir out;
    EXPECT_EQ(ConvertFontFile(dir.File(pcf), out.File("x.bdf"), shelltest::DefaultLayout, nullptr,
                              {BdfRow(), false}),
              ConvertOk);
    return ReadWholeFile(out.File("x.bdf"));
  };

  CliRun refused = RunIn(dir, "--to=bdf cell.pcf link.pcf sym.pcf");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "fonttool-convert: cell.pcf: cannot write cell.bdf: exists; --force replaces it\n"
            "fonttool-convert: link.pcf: cannot write link.bdf: exists; --force replaces it\n");
  EXPECT_EQ(ReadWholeFile(dir.File("cell.bdf")), source);
  EXPECT_EQ(ReadWholeFile(dir.File("sym.bdf")), bdfOfPcf("sym.pcf"));

  // What is not a regular file is written as before; so is PCF over PCF.
  EXPECT_EQ(RunIn(dir, "--to=bdf -o /dev/null cell.pcf").status, 0);
  EXPECT_EQ(RunIn(dir, "cell.bdf").status, 0);

  for (const char* force : {"-f", "--force"}) {
    SCOPED_TRACE(force);
    WriteWholeFile(dir.File("cell.bdf"), source);
    CliRun forced = RunIn(dir, std::string(force) + " --to=bdf cell.pcf");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(ReadWholeFile(dir.File("cell.bdf")), bdfOfPcf("cell.pcf"));
  }
  struct stat st {};
  ASSERT_EQ(::lstat(dir.File("link.bdf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(ConvertCliWork, OutputDirectoryTakesEveryOutput) {
  if (!testsupport::HaveProgram("gzip")) GTEST_SKIP() << "gzip not installed";
  ScratchDir dir;
  ASSERT_EQ(RunCommand("mkdir -p '" + dir.File("src/a") + "' '" + dir.File("src/b") + "' '" +
                       dir.File("out") + "'"),
            0);
  CopyExample(dir, "norvane6x12.bdf", "src/a/cell.v1.bdf");
  CopyExample(dir, "norvane-sans-18.bdf", "src/b/cell.v1.bdf");
  CopyExample(dir, "norvane-symbols.bdf", "src/b/sym.bdf");
  ASSERT_EQ(RunIn(dir, "--glyph-pad 2 -o src/b/sans.pcf src/b/cell.v1.bdf").status, 0);
  ASSERT_EQ(RunCommand("gzip '" + dir.File("src/b/sans.pcf") + "'"), 0);
  const std::vector<std::string> before = DirectoryEntries(dir.File("src/b"));
  for (const char* jobs : {"-j 1", "-j 3"}) {
    SCOPED_TRACE(jobs);
    ASSERT_EQ(RunCommand("rm -f '" + dir.path() + "'/out/*"), 0);
    CliRun run = RunIn(dir, std::string(jobs) +
                                " --glyph-pad 4 -d out/ src/a/cell.v1.bdf src/b/cell.v1.bdf "
                                "src/b/sym.bdf src/b/sans.pcf.gz");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "fonttool-convert: src/b/cell.v1.bdf: cannot write out/cell.v1.pcf: already written "
              "from 'src/a/cell.v1.bdf' in this run\n");
    EXPECT_EQ(DirectoryEntries(dir.File("out")),
              (std::vector<std::string>{"cell.v1.pcf", "sans.pcf.gz", "sym.pcf"}));
    EXPECT_EQ(ReadWholeFile(dir.File("out/cell.v1.pcf")), Expected("norvane6x12.bdf", Pad4));
    EXPECT_EQ(ReadWholeFile(dir.File("out/sym.pcf")), Expected("norvane-symbols.bdf", Pad4));
    EXPECT_EQ(ReadWholeFile(dir.File("out/sans.pcf.gz")),
              Expected("norvane-sans-18.bdf", Pad4, Gzip));
    EXPECT_EQ(DirectoryEntries(dir.File("src/b")), before);
  }
  struct Case {
    const char* args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"-d none src/b/sym.bdf", 1,
       "fonttool-convert: none: cannot write into it: No such file or directory\n"},
      {"-d src/b/sym.bdf src/b/sym.bdf", 1,
       "fonttool-convert: src/b/sym.bdf: cannot write into it: Not a directory\n"},
      {"--output-dir=out -o x.pcf src/b/sym.bdf", 2,
       "fonttool-convert: -o and -d cannot be used together\n"
       "Try 'fonttool-convert --help' for more information.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun run = RunIn(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
  }
}

// -v says what each file became, in the order of the FILEs however many run at once; -q
// says nothing but failures.
TEST(ConvertCliWork, VerboseAndQuiet) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  CopyExample(dir, "norvane-sans-18.bdf", "sans.bdf");
  CopyExample(dir, "norvane-symbols.bdf", "sym.bdf");
  for (const char* jobs : {"-j 1", "-j 4"}) {
    SCOPED_TRACE(jobs);
    CliRun run =
        RunIn(dir, std::string(jobs) +
                       " -v --glyph-pad 8 --scan-unit 4 --bit-order lsb sym.bdf missing.bdf "
                       "cell.bdf sans.bdf");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.err,
        "sym.bdf -> sym.pcf: PCF, glyph pad 8, scan unit 4, bit order lsb, byte order msb\n"
        "fonttool-convert: missing.bdf: cannot open: No such file or directory\n"
        "cell.bdf -> cell.pcf: PCF, glyph pad 8, scan unit 4, bit order lsb, byte order msb\n"
        "sans.bdf -> sans.pcf: PCF, glyph pad 8, scan unit 4, bit order lsb, byte order msb\n");
  }
  CliRun bdf = RunIn(dir, "--verbose --to=bdf --gzip cell.pcf");
  EXPECT_EQ(bdf.err, "cell.pcf -> cell.bdf.gz: BDF (gzip)\n");
  CliRun quiet = RunIn(dir, "-v -q cell.bdf missing.bdf");
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.err, "fonttool-convert: missing.bdf: cannot open: No such file or directory\n");
}

// Standard output on a terminal takes BDF text but no PCF or gzip bytes.
TEST(ConvertCliWork, BinaryOutputIsNotWrittenToATerminal) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  const std::string program = "'" + shelltest::Program + "' ";
  struct Case {
    const char* args;
    const char* refusal;  // none: written
  };
  const Case cases[] = {
      {"-o - cell.bdf", "PCF data is not written to a terminal"},
      {"--to=bdf --gzip -o - cell.bdf", "gzip data is not written to a terminal"},
      {"- < cell.bdf", "PCF data is not written to a terminal"},
      {"--to=bdf -o - cell.bdf", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    shelltest::TerminalRun run = shelltest::RunOnTerminal(dir.path(), program + c.args);
    if (c.refusal == nullptr) {
      EXPECT_EQ(run.status, 0) << run.terminal;
      EXPECT_EQ(run.terminal.rfind("STARTFONT 2.1\r\n", 0), 0u) << run.terminal.substr(0, 80);
      continue;
    }
    EXPECT_EQ(run.status, 1);
    const std::string input = c.args[0] == '-' && c.args[1] == ' ' ? "standard input" : "cell.bdf";
    EXPECT_EQ(run.terminal, "fonttool-convert: " + input +
                                ": cannot write standard output: " + c.refusal + "\r\n");
  }
}

// Writes the bytes into the FIFO once the run has opened it and a little more than a second
// has passed since: the run began before it opened the FIFO, so by then it has lasted past
// the second after which the progress line shows, however slowly the machine starts it.
// Gives up only when no reader has come within a minute, so a run that never opens it
// cannot hang the suite.
void FeedFifoLate(const std::string& fifo, const std::vector<uint8_t>& bytes) {
  for (int tries = 0; tries < 60000; ++tries) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ::fcntl(fd, F_SETFL, 0);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    return;
  }
}

// A run that lasts past a second keeps a progress line on a terminal and clears it at the
// end; a failure is written on a line of its own. Off a terminal nothing of it shows. The
// second FILE is a FIFO whose font arrives late, which makes the run last.
TEST(ConvertCliWork, ProgressLineOnlyOnATerminal) {
  ScratchDir dir;
  CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
  CopyExample(dir, "norvane-symbols.bdf", "sym.bdf");
  ASSERT_EQ(::mkdir(dir.File("out").c_str(), 0700), 0);
  const std::vector<uint8_t> font = ReadWholeFile(dir.File("cell.bdf"));
  const std::string fifo = dir.File("slow.bdf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string command =
      "'" + shelltest::Program + "' -j 1 -d out cell.bdf slow.bdf missing.bdf sym.bdf";
  const std::string failure =
      "fonttool-convert: missing.bdf: cannot open: No such file or directory";

  std::thread late([&] { FeedFifoLate(fifo, font); });
  shelltest::TerminalRun run = shelltest::RunOnTerminal(dir.path(), command);
  late.join();
  EXPECT_EQ(run.status, 1) << run.terminal;
  const std::string& shown = run.terminal;
  EXPECT_NE(shown.find("\rfonttool-convert: 2 of 4 files done; missing.bdf"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("\r" + failure + "\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\rfonttool-convert: 3 of 4 files done; sym.bdf"), std::string::npos)
      << shown;
  // Cleared at the end: the last bytes blank the line out and return to its start.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.back(), '\r');
  const size_t cleared = shown.rfind('\r', shown.size() - 2);
  ASSERT_NE(cleared, std::string::npos);
  EXPECT_EQ(shown.find_first_not_of(' ', cleared + 1), shown.size() - 1) << shown;
  EXPECT_EQ(DirectoryEntries(dir.File("out")),
            (std::vector<std::string>{"cell.pcf", "slow.pcf", "sym.pcf"}));

  std::thread again([&] { FeedFifoLate(fifo, font); });
  std::string err;
  const int status = RunCommand("cd '" + dir.path() + "' && " + command + " 2>&1 >/dev/null", &err);
  again.join();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, failure + "\n");
}

// 250 glyphs of 1000 x 1000 pixels from rows of "0": 32 MB of images from half a megabyte
// of text, inside the read's budget, but not once enlarged. The refusal comes before any
// scaled image is made, and the old output stays.
TEST(ConvertCliWork, ScalingIsRefusedPastTheImageBudget) {
  ScratchDir dir;
  std::string text =
      "STARTFONT 2.1\nFONT blank\nSIZE 16 75 75\nFONTBOUNDINGBOX 1000 1000 0 0\n"
      "STARTPROPERTIES 2\nFONT_ASCENT 1000\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 250\n";
  std::string rows;
  for (int r = 0; r < 1000; ++r) rows += "0\n";
  for (int g = 0; g < 250; ++g) {
    text += "STARTCHAR g\nENCODING " + std::to_string(g) +
            "\nSWIDTH 500 0\nDWIDTH 1000 0\nBBX 1000 1000 0 0\nBITMAP\n" + rows + "ENDCHAR\n";
  }
  WriteWholeFile(dir.File("blank.bdf"), text + "ENDFONT\n");
  WriteWholeFile(dir.File("blank.pcf"), std::string("old"));
  for (const char* scale : {"2", "8"}) {
    SCOPED_TRACE(scale);
    const auto start = std::chrono::steady_clock::now();
    const CliRun run = RunIn(dir, std::string("--scale=") + scale + " blank.bdf");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "fonttool-convert: blank.bdf: cannot write blank.pcf: scaled glyph images too large "
              "for the font's size (at most 64 MiB plus 64 bytes per byte of input)\n");
    EXPECT_LT(seconds, 10);
    EXPECT_TRUE(testsupport::ReadTextFile(dir.File("blank.pcf")) == "old");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"blank.bdf", "blank.pcf"}));
  }
  // Unscaled, the same font converts.
  EXPECT_EQ(RunIn(dir, "blank.bdf").status, 0);
}
