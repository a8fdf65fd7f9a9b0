// Real fonts, converted in many layouts, read back by independent clients: FreeType
// and pcf2bdf must show every PCF with the glyphs of its BDF.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "client/client_fonts.h"
#include "client/glyph_view.h"
#include "actions/convert_action.h"
#include "support/test_support.h"

namespace client {
namespace {

constexpr size_t ReportLimit = 6;

// A font made once per test process, with what FreeType shows of its BDF.
struct PreparedFont {
  std::string bdfPath;
  FontView freeTypeView;  // FreeType reading the BDF
  FontView bdfView;       // the BDF text itself
  std::string error;      // set when the font could not be made or read
};

// The caller must make sure that four bytes are there from at on. The casts come before the shifts
// because a byte would otherwise be promoted to a signed int, which a shift by 24 can overflow.
uint32_t ReadLsb32(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Empty when every table of contents entry of the file carries the layout's bits, and
// the ink metrics table is there exactly for a terminal font.
std::string CheckTables(const std::string& pcfPath, const GlyphFormat& format, bool terminal) {
  std::vector<uint8_t> bytes = testsupport::ReadWholeFile(pcfPath);
  // The file starts with the bytes 01 66 63 70, which read low byte first give this number. The
  // size check must come first, as both header words are read without one.
  if (bytes.size() < 8 || ReadLsb32(bytes, 0) != 0x70636601) return "no PCF header";
  uint32_t tables = ReadLsb32(bytes, 4);
  // The 64-bit product cannot wrap: in 32 bits a count of 0x10000000 would need 0 bytes and pass.
  // Past this line every entry can be read in full.
  if (tables == 0 || bytes.size() < 8 + 16ull * tables) return "bad table count";
  // The ink metrics table is detected by the count alone: it is the ninth table.
  if (tables != (terminal ? 9u : 8u)) {
    return std::to_string(tables) + " tables: the font was " +
           (terminal ? "not padded to its cell" : "taken for a terminal font");
  }
  for (uint32_t t = 0; t < tables; ++t) {
    // An entry is four 32-bit words, type, format, size and offset, so the format of table 1 is at
    // 8 + 16 + 4 = 28.
    uint32_t word = ReadLsb32(bytes, 8 + 16 * t + 4);
    // Only the low byte describes the layout; the bits above it may differ between tables, as with
    // compressed metrics.
    if ((word & 0xFF) != FormatBits(format)) {
      char text[96];
      std::snprintf(text, sizeof text, "table %u has format 0x%X, expected low byte 0x%X", t, word,
                    FormatBits(format));
      return text;
    }
  }
  return {};
}

std::string JoinReport(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

// Keeps one scratch directory and one cache of prepared fonts for a whole test suite, as making a
// font means running a tool. The members are static and belong to this class, so the parameterized
// suite and the plain one below use the same two pointers in turn, each setting them up afresh.
class ClientFontFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<testsupport::ScratchDir>();
    prepared_ = std::make_unique<std::map<std::string, PreparedFont>>();
  }
  static void TearDownTestSuite() {
    prepared_.reset();
    scratch_.reset();
  }

  // Valid only between SetUpTestSuite and TearDownTestSuite.
  static const std::string& Dir() { return scratch_->path(); }

  // Makes the font on its first use in the suite and returns the cached one after that. The caller
  // must look at error before using the views. The reference stays good while other fonts are
  // added, since a map does not move its elements.
  static const PreparedFont& Prepare(const ClientFont& clientFont) {
    auto found = prepared_->find(clientFont.name);
    if (found != prepared_->end()) return found->second;
    // The entry goes in before the work starts, so a font that fails is remembered with its error
    // and not tried again by each test.
    PreparedFont& font = (*prepared_)[clientFont.name];
    if (!BuildClientBdf(clientFont, Dir(), font.bdfPath, &font.error)) return font;
    if (!LoadFreeTypeView(font.bdfPath, font.freeTypeView, &font.error)) return font;
    // The result can be ignored because a failed parse leaves its reason in error, which the tests
    // check.
    ParseBdfView(testsupport::ReadTextFile(font.bdfPath), font.bdfView, &font.error);
    return font;
  }

  // Converts the font's BDF in the layout with the conversion action; empty on success.
  static std::string Convert(const ClientFont& clientFont, const PreparedFont& font,
                             const GlyphFormat& format, const std::string& pcfPath) {
    ConvertDetail detail;
    ConvertResult result = ConvertFontFile(font.bdfPath, pcfPath, format, &detail);
    if (result != ConvertOk) {
      return "conversion failed (" + std::to_string(result) + ", line " +
             std::to_string(detail.line) + "): " + detail.reason;
    }
    // A conversion that reports success still fails here if the tables do not carry the layout.
    return CheckTables(pcfPath, format, clientFont.terminal);
  }

 private:
  static inline std::unique_ptr<testsupport::ScratchDir> scratch_;
  static inline std::unique_ptr<std::map<std::string, PreparedFont>> prepared_;
};

class ClientFontTest : public ClientFontFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  // Safe to dereference only because the suite's parameters come from FontNames, which lists
  // ClientFonts alone.
  const ClientFont& ParamFont() const { return *FindClientFont(GetParam()); }
};

// The fonts must be real and the readings of their BDF must agree, or the comparisons
// below prove nothing.
TEST_P(ClientFontTest, SourceFontHasInkAndBothReadingsAgree) {
  const PreparedFont& font = Prepare(ParamFont());
  ASSERT_TRUE(font.error.empty()) << font.error;
  // The smallest set asked for, codes 32 to 126, has 95 characters.
  EXPECT_GT(font.freeTypeView.size(), 90u);
  const GlyphView* a = FindGlyph(font.freeTypeView, 'A');
  ASSERT_NE(a, nullptr) << "no 'A' in " << font.bdfPath;
  EXPECT_GT(a->ink.size(), 8u);
  EXPECT_GT(a->advance, 0);
  size_t count = 0;
  std::vector<std::string> report =
      CompareViews(font.bdfView, font.freeTypeView, ReportLimit, &count);
  EXPECT_EQ(count, 0u) << "FreeType reads " << font.bdfPath << " differently from its text:\n"
                       << JoinReport(report);
}

TEST_P(ClientFontTest, FreeTypeShowsTheGlyphsOfTheBdf) {
  const ClientFont& clientFont = ParamFont();
  const PreparedFont& font = Prepare(clientFont);
  ASSERT_TRUE(font.error.empty()) << font.error;
  // Each layout overwrites the same file. The suffix keeps it apart from the one
  // Pcf2bdfReadsTheGlyphsBack writes.
  std::string pcfPath = Dir() + "/" + clientFont.name + "-ft.pcf";
  for (const GlyphFormat& format : LayoutsFor(clientFont)) {
    SCOPED_TRACE(clientFont.name + ", " + LayoutName(format));
    std::string failure = Convert(clientFont, font, format, pcfPath);
    // Recording the failure and going on lets the remaining layouts be tried; an ASSERT would end
    // the test at the first bad one.
    if (!failure.empty()) {
      ADD_FAILURE() << failure;
      continue;
    }
    FontView view;
    std::string error;
    if (!LoadFreeTypeView(pcfPath, view, &error)) {
      ADD_FAILURE() << error;
      continue;
    }
    size_t count = 0;
    // Both sides were read by FreeType, so a difference comes from the files and not from two ways
    // of reading.
    std::vector<std::string> report = CompareViews(font.freeTypeView, view, ReportLimit, &count);
    EXPECT_EQ(count, 0u) << "FreeType shows " << count << " glyphs of the PCF unlike the BDF:\n"
                         << JoinReport(report);
  }
  std::remove(pcfPath.c_str());
}

TEST_P(ClientFontTest, Pcf2bdfReadsTheGlyphsBack) {
  ASSERT_TRUE(testsupport::HaveProgram("pcf2bdf"));
  const ClientFont& clientFont = ParamFont();
  const PreparedFont& font = Prepare(clientFont);
  ASSERT_TRUE(font.error.empty()) << font.error;
  std::string pcfPath = Dir() + "/" + clientFont.name + "-p2b.pcf";
  int checked = 0;
  for (const GlyphFormat& format : LayoutsFor(clientFont)) {
    // Of the 48 layouts this drops 6: unit 2 over pad 1, 4 over 1 and 4 over 2, each with the two
    // mixed orders. The font with five layouts loses one.
    if (Pcf2bdfMisreads(format)) continue;
    SCOPED_TRACE(clientFont.name + ", " + LayoutName(format));
    std::string failure = Convert(clientFont, font, format, pcfPath);
    if (!failure.empty()) {
      ADD_FAILURE() << failure;
      continue;
    }
    std::string text, error;
    // Unlike the other commands this one drops the error stream, because text is parsed as BDF and
    // a message in it would not belong there.
    int status = testsupport::RunCommand("pcf2bdf '" + pcfPath + "' 2>/dev/null", &text);
    if (status != 0) {
      ADD_FAILURE() << "pcf2bdf failed with status " << status;
      continue;
    }
    FontView view;
    if (!ParseBdfView(text, view, &error)) {
      ADD_FAILURE() << "pcf2bdf output: " << error;
      continue;
    }
    size_t count = 0;
    // The counterpart here is bdfView, as both texts went through ParseBdfView.
    std::vector<std::string> report = CompareViews(font.bdfView, view, ReportLimit, &count);
    EXPECT_EQ(count, 0u) << "pcf2bdf reads " << count << " glyphs of the PCF unlike the BDF:\n"
                         << JoinReport(report);
    ++checked;
  }
  // Without this the test would pass when every layout had been skipped.
  EXPECT_GT(checked, 0);
  std::remove(pcfPath.c_str());
}

// Leaves out the sample fonts that AllFontNames includes, as ParamFont could not find them.
std::vector<std::string> FontNames() {
  std::vector<std::string> names;
  for (const ClientFont& clientFont : ClientFonts()) names.push_back(clientFont.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(RealFonts, ClientFontTest, ::testing::ValuesIn(FontNames()),
                         [](const ::testing::TestParamInfo<std::string>& test) {
                           // The name becomes part of the test's name, so it must be unique and
                           // made of letters, digits and underscores.
                           return test.param;
                         });

// The command-line converter lays a font out as the options say, byte for byte as the
// conversion action does.
TEST_F(ClientFontFixture, CommandLineConverterMatchesTheAction) {
  const ClientFont& clientFont = *FindClientFont("SerifItalic8");
  const PreparedFont& font = Prepare(clientFont);
  ASSERT_TRUE(font.error.empty()) << font.error;
  // The order is bit order, byte order, pad, unit. These values must stay in step with the options
  // in the command below.
  GlyphFormat format{LowBitFirst, HighByteFirst, 4, 2};
  std::string viaAction = Dir() + "/action.pcf", viaTool = Dir() + "/tool.pcf";
  ASSERT_EQ(Convert(clientFont, font, format, viaAction), "");
  std::string output;
  int status = testsupport::RunCommand(
      std::string("'") + FONTTOOL_CONVERT_PATH +
          "' --glyph-pad 4 --scan-unit 2 --bit-order lsb --byte-order msb -o '" + viaTool + "' '" +
          font.bdfPath + "' 2>&1",
      &output);
  ASSERT_EQ(status, 0) << output;
  std::vector<uint8_t> expected = testsupport::ReadWholeFile(viaAction);
  // Two empty results would compare equal, so the expected file must have content.
  EXPECT_FALSE(expected.empty());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of both files.
  EXPECT_TRUE(testsupport::ReadWholeFile(viaTool) == expected);
}

}  // namespace
}  // namespace client
