// The converter's command line, parsed in this process: what each option sets, and the
// usage errors, with their messages and status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/convert_options.h"
#include "support/convert_files.h"

namespace {

// Parses a command line given as words after the program name; err takes standard error.
ConvertCommand Parse(std::vector<std::string> words, std::string* err = nullptr) {
  // The program name is added before any pointer is taken, since inserting can move the strings
  // and leave earlier pointers dangling.
  words.insert(words.begin(), "fonttool-convert");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  // The closing null pointer is not counted in argc: for the single word "a", argc is 2 and argv
  // has 3 entries.
  argv.push_back(nullptr);
  // The capture must be ended before returning, and it also keeps the messages out of the test log
  // when the caller passes no err.
  testing::internal::CaptureStderr();
  ConvertCommand command = ParseConvertCommand(static_cast<int>(words.size()), argv.data());
  const std::string text = testing::internal::GetCapturedStderr();
  if (err != nullptr) *err = text;
  return command;
}

}  // namespace

TEST(ConvertOptions, EachOptionSetsItsPartAndFilesComeInOrder) {
  const ConvertCommand c =
      Parse({"a.bdf", "--glyph-pad=4", "--scan-unit", "2", "--bit-order=lsb", "--byte-order=lsb",
             "--to=pcf", "--gzip", "-j", "3", "-o", "out", "--", "-b.bdf"});
  // Two FILEs with -o are a usage error; the options before that are still what they set.
  EXPECT_EQ(c.exitStatus, 2);
  const ConvertCommand one =
      Parse({"--glyph-pad=4", "--scan-unit", "2", "--bit-order=lsb", "--byte-order=lsb", "--to=pcf",
             "--gzip", "-j", "3", "-o", "out", "--", "-b.bdf"});
  ASSERT_EQ(one.exitStatus, -1);
  const ConvertOptions& o = one.options;
  EXPECT_EQ(o.layout.glyphPad, 4);
  EXPECT_EQ(o.layout.scanUnit, 2);
  EXPECT_EQ(o.layout.bitOrder, LowBitFirst);
  EXPECT_EQ(o.layout.byteOrder, LowByteFirst);
  EXPECT_EQ(o.form.format, PcfRow());
  EXPECT_TRUE(o.form.gzip);
  EXPECT_EQ(o.jobs, 3);
  EXPECT_TRUE(o.hasOutput);
  EXPECT_EQ(o.output, "out");
  EXPECT_EQ(o.files, std::vector<std::string>{"-b.bdf"});

  const ConvertCommand plain = Parse({"x.bdf", "y.pcf.gz"});
  ASSERT_EQ(plain.exitStatus, -1);
  EXPECT_EQ(plain.options.form.format, nullptr);  // PCF
  EXPECT_EQ(&OutputFormat(plain.options.form), PcfRow());
  EXPECT_EQ(plain.options.layout.glyphPad, 1);
  EXPECT_EQ(plain.options.jobs, 0);
  EXPECT_FALSE(plain.options.hasOutput);
  EXPECT_EQ(plain.options.files, (std::vector<std::string>{"x.bdf", "y.pcf.gz"}));
}

TEST(ConvertOptions, UsageErrorsSayWhatIsWrongAndExitWithTwo) {
  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  const Case cases[] = {
      {{"--glyph-pad=3", "a"}, "fonttool-convert: invalid glyph pad '3' (use 1, 2, 4 or 8)\n"},
      {{"--scan-unit=8", "a"}, "fonttool-convert: invalid scan unit '8' (use 1, 2 or 4)\n"},
      {{"--bit-order=big", "a"}, "fonttool-convert: invalid bit order 'big' (use msb or lsb)\n"},
      {{"--to=otf", "a"},
       "fonttool-convert: invalid output format 'otf' (use pcf, bdf, psf, otb, ttf or woff2)\n"},
      {{"--family=X", "a"},
       "fonttool-convert: --family does nothing with PCF output: it names the family of OTB, TTF and "
       "WOFF2 fonts only\n"},
      {{"--to=ttf", "--family=", "a"}, "fonttool-convert: --family needs a name\n"},
      {{"-j", "0", "a"}, "fonttool-convert: invalid job count '0' (use a whole number from 1)\n"},
      {{}, "fonttool-convert: missing file operand\n"},
      {{"-o", "x", "a", "b"},
       "fonttool-convert: -o names the output of a single FILE, but 2 were given\n"},
      // 1 would leave the font as it is.
      {{"--scale=1", "a"},
       "fonttool-convert: invalid scale '1' (use a whole number from 2 to 8)\n"},
      // What cannot work, or does nothing, for the format written; the first such option
      // given is named.
      {{"--to=otb", "--gzip", "a"},
       "fonttool-convert: --gzip cannot be used with OTB output: OTB files are read only "
       "uncompressed\n"},
      {{"--glyph-pad=4", "--bit-order=lsb", "--to=otb", "a"},
       "fonttool-convert: --glyph-pad does nothing with OTB output: only PCF output has a glyph "
       "layout\n"},
      {{"--to=bdf", "--byte-order=lsb", "a"},
       "fonttool-convert: --byte-order does nothing with BDF output: only PCF output has a glyph "
       "layout\n"},
      {{"--to=psf", "--scan-unit=2", "a"},
       "fonttool-convert: --scan-unit does nothing with PSF output: only PCF output has a glyph "
       "layout\n"},
      {{"--glyphs=console", "--to=otb", "a"},
       "fonttool-convert: --glyphs does nothing with OTB output: it chooses the glyphs of PSF "
       "output only\n"},
      {{"-f", "a"},
       "fonttool-convert: -f does nothing with PCF output: it lets an existing BDF output be "
       "replaced\n"},
      {{"--to=psf", "--force", "a"},
       "fonttool-convert: -f does nothing with PSF output: it lets an existing BDF output be "
       "replaced\n"},
      {{"--info", "--to=psf", "a"},
       "fonttool-convert: --to does nothing with --info, which writes no file\n"},
      {{"--gzip", "--info", "a"},
       "fonttool-convert: --gzip does nothing with --info, which writes no file\n"},
      {{"--info", "-o", "x", "a"},
       "fonttool-convert: -o does nothing with --info, which writes no file\n"},
  };
  for (const Case& c : cases) {
    std::string err;
    const ConvertCommand command = Parse(c.words, &err);
    EXPECT_EQ(command.exitStatus, 2) << c.message;
    EXPECT_EQ(err,
              std::string(c.message) + "Try 'fonttool-convert --help' for more information.\n");
  }
}

TEST(ConvertOptions, OutputDirectoryForceInfoAndVerbosity) {
  const ConvertCommand c = Parse({"-d", "out", "-f", "--to=bdf", "-v", "a.bdf", "b.bdf"});
  ASSERT_EQ(c.exitStatus, -1);
  EXPECT_TRUE(c.options.hasOutputDir);
  EXPECT_EQ(c.options.outputDir, "out");
  EXPECT_TRUE(c.options.force);
  EXPECT_FALSE(c.options.info);
  EXPECT_EQ(c.options.verbosity, Verbosity::Verbose);
  const ConvertCommand l =
      Parse({"--output-dir=o", "--force", "--to=bdf", "--verbose", "--quiet", "a"});
  ASSERT_EQ(l.exitStatus, -1);
  EXPECT_EQ(l.options.outputDir, "o");
  EXPECT_TRUE(l.options.force);
  EXPECT_EQ(l.options.verbosity, Verbosity::Quiet);  // the last of -v and -q counts
  const ConvertCommand info = Parse({"--info", "-v", "a"});
  ASSERT_EQ(info.exitStatus, -1);
  EXPECT_TRUE(info.options.info);
  const ConvertCommand plain = Parse({"a"});
  EXPECT_FALSE(plain.options.hasOutputDir);
  EXPECT_FALSE(plain.options.force);
  EXPECT_EQ(plain.options.verbosity, Verbosity::Normal);
  std::string err;
  EXPECT_EQ(Parse({"-d", "o", "-o", "x", "a"}, &err).exitStatus, 2);
  EXPECT_EQ(err,
            "fonttool-convert: -o and -d cannot be used together\n"
            "Try 'fonttool-convert --help' for more information.\n");
}
