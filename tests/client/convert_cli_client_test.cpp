// Real fonts through fonttool-convert as a user runs it: every font converted to PCF in
// one parallel run, that PCF re-laid in place into another layout and written as BDF,
// and compressed; FreeType and pcf2bdf read each back to the glyphs of the source. Our
// PCF reader refuses truncated and damaged files, and the converter prints why.
#include <gtest/gtest.h>

#include <memory>

#include "client/client_fonts.h"
#include "client/glyph_view.h"
#include "actions/convert_action.h"
#include "support/test_support.h"

namespace client {
namespace {

using testsupport::FileExists;
using testsupport::ReadWholeFile;
using testsupport::RunCommand;
using testsupport::WriteWholeFile;

const GlyphFormat FirstLayout{LowBitFirst, HighByteFirst, 2, 1};  // the whole run's
const GlyphFormat ReLayout{HighBitFirst, LowByteFirst, 8, 4};     // the PCF re-laid
const char* const FirstOptions = "--glyph-pad=2 --bit-order=lsb";
const char* const ReLayoutOptions = "--glyph-pad=8 --scan-unit=4 --byte-order=lsb";

struct CliRun {
  int status = -1;
  std::string err;
};

// Runs fonttool-convert in dir with the arguments (quoted for the shell).
CliRun Convert(const std::string& dir, const std::string& args) {
  CliRun run;
  run.status =
      RunCommand("cd '" + dir + "' && '" + FONTTOOL_CONVERT_PATH + "' " + args + " 2>&1", &run.err);
  return run;
}

std::string ReportOf(const FontView& expected, const FontView& actual) {
  size_t count = 0;
  std::vector<std::string> lines = CompareViews(expected, actual, 6, &count);
  std::string report = std::to_string(count) + " glyphs differ";
  for (const std::string& line : lines) report += "\n  " + line;
  return count == 0 ? std::string() : report;
}

// Every font's BDF made in one directory, then all of them converted in one run of the
// converter with as many workers as there are processors.
class ConvertCliClientTest : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<testsupport::ScratchDir>();
    for (const SampleFont& sample : SampleFonts()) {
      WriteWholeFile(Dir() + "/" + sample.name + ".bdf", ReadWholeFile(sample.bdfPath));
    }
    for (const ClientFont& font : ClientFonts()) {
      std::string path;
      if (!BuildClientBdf(font, Dir(), path, &setUpError_)) return;
    }
    CliRun run = Convert(Dir(), std::string(FirstOptions) + " *.bdf");
    if (run.status != 0) setUpError_ = "the run over every font failed: " + run.err;
  }
  static void TearDownTestSuite() { scratch_.reset(); }

  static const std::string& Dir() { return scratch_->path(); }
  std::string File(const std::string& suffix) const { return Dir() + "/" + GetParam() + suffix; }

  static inline std::unique_ptr<testsupport::ScratchDir> scratch_;
  static inline std::string setUpError_;
};

TEST_P(ConvertCliClientTest, ReLaidPcfAndItsBdfShowTheGlyphsOfTheSource) {
  ASSERT_EQ(setUpError_, "");
  const std::string bdf = File(".bdf");
  std::string error;
  FontView expected, sourceText;
  ASSERT_TRUE(LoadFreeTypeView(bdf, expected, &error)) << error;
  std::vector<uint8_t> text = ReadWholeFile(bdf);
  ASSERT_TRUE(ParseBdfView(std::string(text.begin(), text.end()), sourceText, &error)) << error;
  ASSERT_GT(expected.size(), 10u);

  // The parallel run wrote what the action writes on its own.
  const std::string single = File("-single.pcf");
  ASSERT_EQ(ConvertFontFile(bdf, single, FirstLayout), ConvertOk);
  EXPECT_TRUE(ReadWholeFile(File(".pcf")) == ReadWholeFile(single));
  ASSERT_EQ(ConvertFontFile(bdf, single, ReLayout), ConvertOk);

  // Re-laid in place: the file a straight conversion to that layout gives.
  CliRun relaid = Convert(Dir(), std::string(ReLayoutOptions) + " '" + GetParam() + ".pcf'");
  ASSERT_EQ(relaid.status, 0) << relaid.err;
  EXPECT_TRUE(ReadWholeFile(File(".pcf")) == ReadWholeFile(single));
  FontView view;
  ASSERT_TRUE(LoadFreeTypeView(File(".pcf"), view, &error)) << error;
  EXPECT_EQ(ReportOf(expected, view), "") << "FreeType reading the re-laid PCF";
  std::string pcf2bdf;
  ASSERT_EQ(RunCommand("pcf2bdf '" + File(".pcf") + "' 2>/dev/null", &pcf2bdf), 0);
  ASSERT_TRUE(ParseBdfView(pcf2bdf, view, &error)) << error;
  EXPECT_EQ(ReportOf(sourceText, view), "") << "pcf2bdf reading the re-laid PCF";

  // Written as BDF from that PCF, and compressed.
  CliRun asBdf =
      Convert(Dir(), "--to=bdf -o '" + GetParam() + "-out.bdf' '" + GetParam() + ".pcf'");
  ASSERT_EQ(asBdf.status, 0) << asBdf.err;
  ASSERT_TRUE(LoadFreeTypeView(File("-out.bdf"), view, &error)) << error;
  EXPECT_EQ(ReportOf(expected, view), "") << "FreeType reading the BDF written from the PCF";
  CliRun gzip =
      Convert(Dir(), "--gzip -o '" + GetParam() + "-out.pcf.gz' '" + GetParam() + "-out.bdf'");
  ASSERT_EQ(gzip.status, 0) << gzip.err;
  ASSERT_TRUE(LoadFreeTypeView(File("-out.pcf.gz"), view, &error)) << error;
  EXPECT_EQ(ReportOf(expected, view), "") << "FreeType reading the compressed PCF";
  const std::vector<uint8_t> gz = ReadWholeFile(File("-out.pcf.gz"));
  ASSERT_GT(gz.size(), 10u);
  EXPECT_EQ(gz[0], 0x1F);
  EXPECT_EQ(gz[1], 0x8B);
  for (const char* suffix : {"-single.pcf", "-out.bdf", "-out.pcf.gz"})
    std::remove(File(suffix).c_str());
}

INSTANTIATE_TEST_SUITE_P(Fonts, ConvertCliClientTest, ::testing::ValuesIn(AllFontNames()),
                         [](const ::testing::TestParamInfo<std::string>& test) {
                           return test.param;
                         });

// A real font's PCF cut short or damaged by hand: the converter refuses it, prints the
// reason, and writes nothing.
class DamagedPcfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bdf;
    std::string error;
    ASSERT_TRUE(BuildClientBdf(*FindClientFont("Sans12"), scratch_.path(), bdf, &error)) << error;
    ASSERT_EQ(ConvertFontFile(bdf, scratch_.File("good.pcf"), FirstLayout), ConvertOk);
    good_ = ReadWholeFile(scratch_.File("good.pcf"));
    ASSERT_GT(good_.size(), 1000u);
  }
  static uint32_t Lsb32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
  }
  static void PutLsb32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  }
  // The table of contents entry of a table type (type, format, size, offset).
  size_t Entry(uint32_t type) const {
    for (uint32_t t = 0; t < Lsb32(good_, 4); ++t) {
      if (Lsb32(good_, 8 + 16 * t) == type) return 8 + 16 * t;
    }
    ADD_FAILURE() << "no table " << type;
    return 8;
  }
  // The reason fonttool-convert prints for the file; a failure recorded unless it was
  // refused in the expected form.
  std::string ReasonFor(const std::vector<uint8_t>& bytes, const char* name = "bad.pcf") {
    WriteWholeFile(scratch_.File(name), bytes);
    CliRun run = Convert(scratch_.path(), std::string("-o out.pcf ") + name);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(FileExists(scratch_.File("out.pcf")));
    const std::string head = std::string("fonttool-convert: ") + name + ": cannot read: ";
    EXPECT_EQ(run.err.rfind(head, 0), 0u) << run.err;
    if (run.err.rfind(head, 0) != 0 || run.err.back() != '\n') return {};
    return run.err.substr(head.size(), run.err.size() - head.size() - 1);
  }
  testsupport::ScratchDir scratch_;
  std::vector<uint8_t> good_;
};

TEST_F(DamagedPcfTest, TruncatedFilesAreRefusedWithAReason) {
  std::vector<uint8_t> cut(good_.begin(), good_.begin() + 6);
  EXPECT_EQ(ReasonFor(cut), "the table of contents runs past the end of the file");
  for (size_t eighth = 1; eighth < 8; ++eighth) {
    SCOPED_TRACE(eighth);
    cut.assign(good_.begin(), good_.begin() + static_cast<long>(good_.size() * eighth / 8));
    const std::string reason = ReasonFor(cut);
    EXPECT_NE(reason.find(" table "), std::string::npos) << reason;
  }
  if (testsupport::HaveProgram("gzip")) {
    ASSERT_EQ(RunCommand("gzip -c '" + scratch_.File("good.pcf") + "' > '" +
                         scratch_.File("good.pcf.gz") + "'"),
              0);
    std::vector<uint8_t> gz = ReadWholeFile(scratch_.File("good.pcf.gz"));
    gz.resize(gz.size() / 2);
    EXPECT_EQ(ReasonFor(gz, "bad.pcf.gz"), "damaged gzip data");
  }
}

TEST_F(DamagedPcfTest, HandDamagedFilesAreRefusedWithTheirReason) {
  const uint32_t size = static_cast<uint32_t>(good_.size());
  std::vector<uint8_t> bad = good_;
  PutLsb32(bad, Entry(4) + 12, 40);
  EXPECT_EQ(ReasonFor(bad), "the metrics table (type 4, offset 40) overlaps the table of contents");

  bad = good_;
  PutLsb32(bad, Entry(32) + 12, size);
  EXPECT_EQ(ReasonFor(bad), "the encodings table (type 32, offset " + std::to_string(size) +
                                ") lies outside the file of " + std::to_string(size) + " bytes");

  // The layout's tables are high byte first.
  const uint32_t bitmaps = Lsb32(good_, Entry(8) + 12);
  const uint32_t glyphs = static_cast<uint32_t>(good_[bitmaps + 6] << 8 | good_[bitmaps + 7]);
  ASSERT_GT(glyphs, 90u);
  bad = good_;
  bad[bitmaps + 7] ^= 1;
  EXPECT_EQ(ReasonFor(bad), "the bitmaps table holds " + std::to_string(glyphs ^ 1) +
                                " glyphs, the metrics table " + std::to_string(glyphs));

  bad = good_;
  for (int i = 0; i < 4; ++i) bad[bitmaps + 8 + static_cast<size_t>(i)] = 0x7F;  // glyph 0's offset
  EXPECT_EQ(ReasonFor(bad).rfind("the image of glyph 0 (offset 2139062143, ", 0), 0u);
}

}  // namespace
}  // namespace client
