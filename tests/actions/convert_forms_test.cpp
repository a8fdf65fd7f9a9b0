// The conversion action's inputs and outputs beyond BDF to PCF: PCF input told by its
// content, BDF output, gzip output, and which outputs over the input are allowed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "actions/convert_selected.h"
#include "support/recording_services.h"
#include "support/convert_files.h"
#include "support/test_support.h"

using shelltest::DefaultLayout;
using testsupport::DirectoryEntries;
using testsupport::ReadWholeFile;
using testsupport::RunCommand;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

namespace {

const GlyphFormat FarLayout{LowBitFirst, LowByteFirst, 8, 4};

// The bytes a conversion of the file gives; empty with a failure recorded when it fails.
std::vector<uint8_t> Converted(const std::string& input, const GlyphFormat& format,
                               const OutputForm& form = {}) {
  ScratchDir dir;
  ConvertDetail detail;
  const ConvertResult result = ConvertFontFile(input, dir.File("out"), format, &detail, form);
  EXPECT_EQ(result, ConvertOk) << input << ": " << detail.reason;
  return ReadWholeFile(dir.File("out"));
}

}  // namespace

TEST(ConvertForms, OutputNamesTakeTheSuffixOfTheForm) {
  struct Case {
    OutputForm form;
    const char* output;
  };
  for (Case c : {Case{{PcfRow(), false}, "a.b.pcf"}, Case{{BdfRow(), false}, "a.b.bdf"},
                 Case{{PcfRow(), true}, "a.b.pcf.gz"}, Case{{BdfRow(), true}, "a.b.bdf.gz"}}) {
    EXPECT_EQ(MakeOutputName("a.b.pcf.gz", c.form), c.output);
    EXPECT_EQ(
        MakeOutputName("a.b.Pcf.Z", c.form),
        c.form.format == PcfRow() ? std::string("a.b.Pcf") + (c.form.gzip ? ".gz" : "") : c.output);
  }
}

// A file re-laid under its own name keeps its compression, in the converter and in the
// dialog's Convert alike; another output format, or a name that is not the output's, takes
// the form asked for.
TEST(ConvertForms, ReLaidNameKeepsItsCompression) {
  struct Case {
    const char* input;
    OutputForm form;
    const char* output;
  };
  const OutputForm pcf{PcfRow(), false}, pcfGzip{PcfRow(), true}, bdf{BdfRow(), false};
  for (const Case& c : {Case{"x.pcf.Z", pcf, "x.pcf.Z"}, Case{"x.pcf.Z", pcfGzip, "x.pcf.Z"},
                        Case{"x.PCF.gz", pcf, "x.PCF.gz"}, Case{"d/x.pcf.Z", {}, "d/x.pcf.Z"},
                        Case{"x.bdf.Z", pcf, "x.pcf"}, Case{"x.pcf.Z", bdf, "x.bdf"},
                        Case{"x.pcf", pcfGzip, "x.pcf.gz"}, Case{".Z", pcf, ".Z.pcf"}}) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(MakeOutputName(c.input, OutputFormForName(c.input, c.form)), c.output);
  }

  if (!testsupport::HaveProgram("uncompress")) GTEST_SKIP() << "ncompress not installed";
  ScratchDir dir;
  const std::string bdfFont = shelltest::ExampleFont("norvane6x12.bdf");
  ASSERT_EQ(ConvertFontFile(bdfFont, dir.File("x.pcf.Z"), DefaultLayout, nullptr,
                            OutputFormForName("x.pcf.Z", {})),
            ConvertOk);
  RecordingPlatformServices services;
  ScopedPlatformServices scope{services};
  ConvertRunChoice choice;
  choice.layout = FarLayout;
  EXPECT_EQ(ConvertFontFiles({dir.File("x.pcf.Z")}, choice).written, 1);
  EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"x.pcf.Z"});
  std::string plain;
  ASSERT_EQ(RunCommand("uncompress -c '" + dir.File("x.pcf.Z") + "'", &plain), 0);
  const std::vector<uint8_t> relaid = Converted(bdfFont, FarLayout);
  EXPECT_EQ(plain, std::string(relaid.begin(), relaid.end()));
}

// A PCF read back is the font it was made from: in its own layout the same bytes, in
// another the bytes of the straight conversion, also through compressed input.
TEST(ConvertForms, PcfInputIsReLaidLikeItsBdfWouldBe) {
  ScratchDir dir;
  for (const char* name : {"norvane6x12.bdf", "norvane-sans-18.bdf", "norvane-symbols.bdf"}) {
    SCOPED_TRACE(name);
    const std::string bdf = shelltest::ExampleFont(name);
    const std::vector<uint8_t> plain = Converted(bdf, DefaultLayout);
    const std::vector<uint8_t> far = Converted(bdf, FarLayout);
    WriteWholeFile(dir.File("f.pcf"), plain);
    EXPECT_EQ(Converted(dir.File("f.pcf"), DefaultLayout), plain);
    EXPECT_EQ(Converted(dir.File("f.pcf"), FarLayout), far);
    WriteWholeFile(dir.File("f.pcf.gz"), Converted(bdf, DefaultLayout, {PcfRow(), true}));
    EXPECT_EQ(Converted(dir.File("f.pcf.gz"), FarLayout), far);
  }
}

// BDF written from BDF or from PCF converts to the PCF of the source; gzip output is the
// plain output compressed.
TEST(ConvertForms, BdfAndGzipOutputHoldTheSameFont) {
  ScratchDir dir;
  const std::string bdf = shelltest::ExampleFont("norvane-sans-18.bdf");
  const std::vector<uint8_t> far = Converted(bdf, FarLayout);
  WriteWholeFile(dir.File("f.pcf"), Converted(bdf, DefaultLayout));
  for (const std::string& source : {bdf, dir.File("f.pcf")}) {
    SCOPED_TRACE(source);
    const std::vector<uint8_t> text = Converted(source, FarLayout, {BdfRow(), false});
    ASSERT_GT(text.size(), 14u);
    EXPECT_EQ(std::string(text.begin(), text.begin() + 14), "STARTFONT 2.1\n");
    WriteWholeFile(dir.File("again.bdf"), text);
    EXPECT_EQ(Converted(dir.File("again.bdf"), FarLayout), far);

    WriteWholeFile(dir.File("again.bdf.gz"), Converted(source, DefaultLayout, {BdfRow(), true}));
    EXPECT_EQ(Converted(dir.File("again.bdf.gz"), FarLayout), far);
  }
  if (testsupport::HaveProgram("gzip")) {
    WriteWholeFile(dir.File("f.gz"), Converted(bdf, FarLayout, {PcfRow(), true}));
    std::string unpacked;
    ASSERT_EQ(RunCommand("gzip -dc '" + dir.File("f.gz") + "'", &unpacked), 0);
    EXPECT_EQ(std::vector<uint8_t>(unpacked.begin(), unpacked.end()), far);
  }
}

// Writing over the input is allowed only where nothing it held is lost: a PCF re-laid as
// PCF, read whole before the output replaces it. Through a link the same holds.
TEST(ConvertForms, OnlyAPcfMayBeWrittenOverItselfAndOnlyAsPcf) {
  ScratchDir dir;
  const std::string bdf = shelltest::ExampleFont("norvane6x12.bdf");
  const std::vector<uint8_t> plain = Converted(bdf, DefaultLayout);
  const std::vector<uint8_t> far = Converted(bdf, FarLayout);
  struct Case {
    const char* file;  // the input, as a BDF or PCF file
    const char* output;
    OutputForm form;
    bool allowed;
  };
  const Case cases[] = {
      {"f.pcf", "f.pcf", {PcfRow(), false}, true},
      {"f.pcf", "link.pcf", {PcfRow(), false}, true},
      {"f.pcf", "f.pcf", {PcfRow(), true}, true},
      {"f.pcf", "f.pcf", {BdfRow(), false}, false},
      {"f.bdf", "f.bdf", {PcfRow(), false}, false},
      {"f.bdf", "f.bdf", {BdfRow(), false}, false},
      {"f.bdf", "link.pcf", {BdfRow(), true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " to " + c.output +
                 (c.form.format == BdfRow() ? " as BDF" : "") + (c.form.gzip ? " compressed" : ""));
    const bool pcf = std::string(c.file) == "f.pcf";
    const std::vector<uint8_t> source = pcf ? plain : ReadWholeFile(bdf);
    for (const char* stale : {"f.pcf", "f.bdf", "link.pcf"}) ::unlink(dir.File(stale).c_str());
    WriteWholeFile(dir.File(c.file), source);
    ASSERT_EQ(::symlink(c.file, dir.File("link.pcf").c_str()), 0);
    ConvertDetail detail;
    const ConvertResult result =
        ConvertFontFile(dir.File(c.file), dir.File(c.output), FarLayout, &detail, c.form);
    if (!c.allowed) {
      EXPECT_EQ(result, ConvertOpenOutputFailed);
      EXPECT_EQ(detail.reason, "is the input file itself");
      EXPECT_EQ(ReadWholeFile(dir.File(c.file)), source);
    } else {
      EXPECT_EQ(result, ConvertOk) << detail.reason;
      EXPECT_EQ(
          c.form.gzip ? Converted(dir.File(c.file), FarLayout) : ReadWholeFile(dir.File(c.file)),
          far);
    }
    EXPECT_EQ(DirectoryEntries(dir.path()).size(), 2u);  // no temporary file stays
  }
}

// A PCF whose data breaks off: the reason names the damage, a damaged gzip member first.
TEST(ConvertForms, DamagedPcfInputSaysWhy) {
  ScratchDir dir;
  const std::string bdf = shelltest::ExampleFont("norvane6x12.bdf");
  const std::vector<uint8_t> plain = Converted(bdf, DefaultLayout);
  std::vector<uint8_t> gz = Converted(bdf, DefaultLayout, {PcfRow(), true});
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {std::vector<uint8_t>(plain.begin(), plain.begin() + 20),
       "the table of contents runs past the end of the file"},
      {std::vector<uint8_t>(gz.begin(), gz.end() - 4), "damaged gzip data"},
      {std::vector<uint8_t>(gz.begin(), gz.begin() + 200), "damaged gzip data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    WriteWholeFile(dir.File("cut.pcf"), c.bytes);
    ConvertDetail detail;
    EXPECT_EQ(ConvertFontFile(dir.File("cut.pcf"), dir.File("out.pcf"), DefaultLayout, &detail),
              ConvertReadFailed);
    EXPECT_EQ(detail.reason, c.reason);
    EXPECT_EQ(detail.line, 0);
  }
  EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"cut.pcf"});
}
