// The .hex reader: the four glyph widths, codes beyond 16 bits, Unifont's properties and
// cell, the lines it refuses, and .hex.gz through the stream layer.
#include <gtest/gtest.h>

#include <string>

#include "actions/convert_action.h"
#include "font/font_properties.h"
#include "font/glyph_geometry.h"
#include "font/glyph_relayout.h"
#include "hex/hex_reader.h"
#include "support/bomb_files.h"
#include "support/test_support.h"

namespace {

struct Read {
  StatusCode status = 0;
  Failure failure;
  Font font;
};

Read ReadText(const std::string& text, GlyphFormat layout = {}) {
  Read r;
  FontStreamPtr stream =
      OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  r.status = ReadHexFont(r.font, *stream, layout, &r.failure);
  return r;
}

const Glyph* GlyphOf(const Font& font, uint32_t code) {
  const int32_t entry = EncodingIndexOfCode(font.fontInfo, code);
  return entry < 0 ? nullptr : font.bitmapFont->encodingTable[static_cast<size_t>(entry)];
}

// Row r of a glyph's image, as BDF hex digits.
std::string RowDigits(const Font& font, const Glyph& g, int r) {
  const CharMetrics& m = g.glyphMetrics;
  const int32_t width = m.rightBearing - m.leftBearing;
  std::vector<uint8_t> rows(static_cast<size_t>(GlyphImageBytes(m, 1)));
  RelayoutGlyphImage(g.bitmap, font.glyphFormat, rows.data(), BdfRowFormat, width,
                     m.ascent + m.descent);
  const int32_t rowBytes = (width + 7) / 8;
  std::string digits;
  char two[3];
  for (int32_t b = 0; b < rowBytes; ++b) {
    std::snprintf(two, sizeof two, "%02X", rows[static_cast<size_t>(r * rowBytes + b)]);
    digits += two;
  }
  return digits;
}

TEST(HexReader, EachWidthGivesItsGlyphWithUnifontsCell) {
  // Row 0 and row 15 of each glyph carry a pattern; the rest is blank.
  const struct {
    uint32_t code;
    int width;
    std::string first, last;
  } glyphs[] = {
      {0x41, 8, "81", "7E"},
      {0x4E00, 16, "8001", "FFFE"},
      {0xFFFD, 24, "C00003", "123456"},
      {0x20, 32, "80000001", "0F0F0F0F"},
  };
  std::string text;
  for (const auto& g : glyphs) {
    char code[16];
    std::snprintf(code, sizeof code, "%04X:", g.code);
    const std::string blank(static_cast<size_t>(g.width / 4), '0');
    text += code + g.first;
    for (int r = 1; r < 15; ++r) text += blank;
    text += g.last + "\r\n\n";  // CR LF and a blank line are taken
  }
  text += "1F600:" + std::string(64, 'F') + "\n";
  // Every layout gives the same pixels.
  for (const GlyphFormat layout : {GlyphFormat{}, GlyphFormat{LowBitFirst, LowByteFirst, 8, 4}}) {
    const Read r = ReadText(text, layout);
    ASSERT_EQ(r.status, StatusSuccess) << r.failure.reason;
    const Font& font = r.font;
    EXPECT_EQ(font.bitmapFont->glyphCount, 5);
    for (const auto& g : glyphs) {
      SCOPED_TRACE(g.code);
      const Glyph* glyph = GlyphOf(font, g.code);
      ASSERT_NE(glyph, nullptr);
      EXPECT_EQ(glyph->glyphMetrics, (CharMetrics{0, static_cast<int16_t>(g.width),
                                                  static_cast<int16_t>(g.width), 14, 2, 0}));
      EXPECT_EQ(RowDigits(font, *glyph, 0), g.first);
      EXPECT_EQ(RowDigits(font, *glyph, 15), g.last);
      EXPECT_EQ(RowDigits(font, *glyph, 7), std::string(static_cast<size_t>(g.width / 4), '0'));
    }
    // Beyond 16 bits: kept, unencoded, under its name.
    EXPECT_EQ(GlyphName(font.bitmapFont->extra->names, 4), "u1F600");
    EXPECT_EQ(GlyphName(font.bitmapFont->extra->names, 0), "uni0041");
    EXPECT_EQ(font.fontInfo.cellAscent, 14);
    EXPECT_EQ(font.fontInfo.cellDescent, 2);
    EXPECT_EQ(font.fontInfo.defaultChar, 0xFFFD);
    EXPECT_EQ(FontIntegerProperty(font.fontInfo, "PIXEL_SIZE"), 16);
    EXPECT_EQ(FontStringProperty(font.fontInfo, "FONT"),
              "-gnu-Unifont-Medium-R-Normal-Sans-16-160-75-75-c-80-iso10646-1");
  }
}

TEST(HexReader, BadLinesNameTheirLineAndReason) {
  const std::string good = "0041:" + std::string(32, '0') + "\n";
  const struct {
    std::string text;
    int64_t line;
    const char* reason;
  } cases[] = {
      {good + "0042" + std::string(32, '0') + "\n", 2, "expected a code of 1 to 8 hex digits"},
      {good + "123456789:" + std::string(32, '0') + "\n", 2, "expected a code of 1 to 8"},
      {good + "\n0043:" + std::string(31, '0') + "\n", 3, "expected 32, 64, 96 or 128 hex digits"},
      {"0044:" + std::string(31, '0') + "G\n", 1, "no hex digit"},
      {"110000:" + std::string(32, '0') + "\n", 1, "beyond U+10FFFF"},
      {"\n\n", 0, "no glyph lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Read r = ReadText(c.text);
    EXPECT_EQ(r.status, StatusFailure);
    EXPECT_EQ(r.failure.line, c.line);
    EXPECT_NE(r.failure.reason.find(c.reason), std::string::npos) << r.failure.reason;
    EXPECT_FALSE(r.font.bitmapFont);
  }
}

TEST(HexReader, RecognisedAndReadGzipped) {
  testsupport::ScratchDir dir;
  const std::string text = "0041:" + std::string(30, '0') + "FF\n";
  testsupport::WriteWholeFile(dir.File("u.hex.gz"), bombfiles::GzipMember(text));
  Font font;
  ConvertDetail detail;
  const FontFormat* format = nullptr;
  ASSERT_EQ(ReadFontStream(OpenFontFile(dir.File("u.hex.gz").c_str()), GlyphFormat{}, font,
                           &detail, &format),
            ConvertOk)
      << detail.reason;
  ASSERT_NE(format, nullptr);
  EXPECT_STREQ(format->name, "hex");
  const Glyph* a = GlyphOf(font, 0x41);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(RowDigits(font, *a, 15), "FF");
  // A bad line of a .hex file is named by its number, and nothing is written.
  testsupport::WriteWholeFile(dir.File("b.hex"), text + "0042:00\n");
  OutputForm form;
  EXPECT_EQ(ConvertFontFile(dir.File("b.hex"), dir.File("b.pcf"), GlyphFormat{}, &detail, form),
            ConvertReadFailed);
  EXPECT_EQ(detail.line, 2);
  EXPECT_FALSE(testsupport::FileExists(dir.File("b.pcf")));
}

}  // namespace
