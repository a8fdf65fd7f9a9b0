// Each sample font, written in every format the converter writes and read back: the same
// codes, advances and ink, and the properties each format keeps. A console font keeps the
// ink of the cell from its top (it holds no baseline: the reader finds one), and of the
// properties only the cell; an OTB keeps the XLFD fields it has names and classes for.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "actions/convert_action.h"
#include "font/font_properties.h"
#include "font/glyph_geometry.h"
#include "font/glyph_relayout.h"
#include "support/test_support.h"

namespace {

struct Drawn {
  int advance = 0;
  std::set<std::pair<int, int>> ink;  // (x right of the origin, y rows above the baseline)
  bool operator==(const Drawn&) const = default;
};

// Per code: its advance and ink, the rows counted from the baseline or, fromTop, from the
// top of the font's cell.
std::map<uint32_t, Drawn> DrawnGlyphs(const Font& font, bool fromTop) {
  std::map<uint32_t, Drawn> out;
  const FontInfo& info = font.fontInfo;
  const std::vector<Glyph*>& table = font.bitmapFont->encodingTable;
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    const int32_t entry = EncodingIndexOfCode(info, code);
    if (entry < 0 || table[static_cast<size_t>(entry)] == nullptr) continue;
    const Glyph& g = *table[static_cast<size_t>(entry)];
    const CharMetrics& m = g.glyphMetrics;
    const int32_t width = m.rightBearing - m.leftBearing, height = m.ascent + m.descent;
    Drawn& d = out[code];
    d.advance = m.advance;
    if (width <= 0 || height <= 0 || g.bitmap == nullptr) continue;
    std::vector<uint8_t> rows(static_cast<size_t>(GlyphImageBytes(m, 1)));
    RelayoutGlyphImage(g.bitmap, font.glyphFormat, rows.data(), BdfRowFormat, width, height);
    const int32_t rowBytes = (width + 7) / 8;
    for (int32_t r = 0; r < height; ++r) {
      for (int32_t x = 0; x < width; ++x) {
        if ((rows[static_cast<size_t>(r * rowBytes + x / 8)] & (0x80 >> (x % 8))) == 0) continue;
        const int y = m.ascent - 1 - r;
        d.ink.insert({m.leftBearing + x, fromTop ? info.cellAscent - 1 - y : y});
      }
    }
  }
  return out;
}

TEST(RoundTrip, EveryFormatGivesBackTheGlyphs) {
  const struct {
    const char* format;
    bool fromTop;
    std::vector<const char*> kept;  // the string properties read back as written
  } formats[] = {
      {"pcf", false, {"FONT", "FAMILY_NAME", "WEIGHT_NAME", "SLANT", "SPACING", "CHARSET_REGISTRY"}},
      {"bdf", false, {"FONT", "FAMILY_NAME", "WEIGHT_NAME", "SLANT", "SPACING", "CHARSET_REGISTRY"}},
      {"otb", false, {"FAMILY_NAME", "WEIGHT_NAME", "SLANT", "SETWIDTH_NAME", "SPACING"}},
      {"psf", true, {}},
  };
  testsupport::ScratchDir dir;
  for (const char* sample : {"norvane6x12.bdf", "norvane-sans-18.bdf", "norvane-symbols.bdf"}) {
    const std::string source = NORVANE_SOURCE_DIR "/examples/" + std::string(sample);
    Font original;
    ConvertDetail detail;
    ASSERT_EQ(ReadFontFile(source, GlyphFormat{}, original, &detail), ConvertOk);
    for (const auto& f : formats) {
      SCOPED_TRACE(std::string(sample) + " as " + f.format);
      OutputForm form;
      form.format = FindFontFormat(f.format);
      const std::string written = dir.File(std::string("x.") + f.format);
      const ConvertResult result = ConvertFontFile(source, written, GlyphFormat{}, &detail, form);
      if (std::string(f.format) == "psf" && original.fontInfo.minMetrics.advance !=
                                                original.fontInfo.maxMetrics.advance) {
        EXPECT_EQ(result, ConvertWriteFailed);  // a console font has one advance
        continue;
      }
      ASSERT_EQ(result, ConvertOk) << detail.reason;
      Font back;
      ASSERT_EQ(ReadFontFile(written, GlyphFormat{HighBitFirst, LowByteFirst, 4, 2}, back, &detail),
                ConvertOk)
          << detail.reason;
      EXPECT_EQ(DrawnGlyphs(back, f.fromTop), DrawnGlyphs(original, f.fromTop));
      const FontInfo& a = original.fontInfo;
      const FontInfo& b = back.fontInfo;
      EXPECT_EQ(b.cellAscent + b.cellDescent, a.cellAscent + a.cellDescent);
      if (!f.fromTop) {
        EXPECT_EQ(b.cellAscent, a.cellAscent);
        EXPECT_EQ(FontIntegerProperty(b, "PIXEL_SIZE"), FontIntegerProperty(a, "PIXEL_SIZE"));
      }
      for (const char* name : f.kept) {
        EXPECT_EQ(FontStringProperty(b, name), FontStringProperty(a, name)) << name;
      }
    }
  }
}

}  // namespace
