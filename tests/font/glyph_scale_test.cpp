// Integer enlargement: pixels become blocks in every layout, metrics and pixel-measure
// properties grow, and the enlarged font reads back from its BDF text as it was made.
#include <gtest/gtest.h>

#include "bdf/bdf_text.h"
#include "bdf/bdf_writer.h"
#include "font/font_files.h"
#include "font/font_metrics.h"
#include "font/glyph_relayout.h"
#include "font/glyph_scale.h"
#include "font/scaled_properties.h"

namespace {

// A proportional font: a glyph 9 pixels wide (two bytes a row) left of its origin and below
// the baseline, a small one above the baseline, and an empty space.
std::string ProportionalText() {
  bdftext::Font text;
  // The font box here, 10 by 6, is not the union of the glyph boxes, which is 9 by 7. A later test
  // expects the scaled union in the output, so a box copied from this line would fail.
  text.header =
      "STARTFONT 2.1\nFONT -Test-Scale-Medium-R-Normal--12-120-75-75-P-73-ISO10646-1\n"
      "SIZE 12 75 75\nFONTBOUNDINGBOX 10 6 -1 -1\n";
  // Pixel measures stand beside numbers that must not grow: the resolutions, WEIGHT, RAW_ASCENT,
  // ITALIC_ANGLE and DEFAULT_CHAR. RESOLUTION_Y is 100 where the SIZE line says 75, so the output
  // shows which of the two was used.
  text.properties = {"PIXEL_SIZE 12",    "POINT_SIZE 120",       "RESOLUTION_X 75",
                     "RESOLUTION_Y 100", "AVERAGE_WIDTH 73",     "CAP_HEIGHT 7",
                     "X_HEIGHT 5",       "UNDERLINE_POSITION 2", "UNDERLINE_THICKNESS 1",
                     "NORM_SPACE 4",     "SUPERSCRIPT_Y 3",      "STRIKEOUT_ASCENT 4",
                     "WEIGHT 10",        "RAW_ASCENT 800",       "ITALIC_ANGLE 5760",
                     "SPACING \"P\"",    "FONT_ASCENT 9",        "FONT_DESCENT 3",
                     "DEFAULT_CHAR 65"};
  // A box is width, height, x offset, y offset. For A, 9 3 -1 -1 gives bearings -1 to 8, ascent 2
  // and descent 1. For b, 3 2 2 4 gives ascent 6 and descent -4, whose sum is still its 2 rows.
  text.glyphs = {bdftext::Glyph("A", "65", "9 3 -1 -1", {"8080", "4100", "FF80"}, "10 0"),
                 bdftext::Glyph("b", "98", "3 2 2 4", {"A0", "40"}, "6 0"),
                 bdftext::Glyph("space", "32", "0 0 0 0", {}, "4 0")};
  return text.Text();
}

// A cell font whose glyphs the reader pads to the cell and gives ink metrics.
std::string CellText() {
  bdftext::Font text;
  text.properties = {"FONT_ASCENT 6", "FONT_DESCENT 2"};
  text.glyphs = {bdftext::Glyph("A", "65", "3 2 1 1", {"E0", "40"}, "5 0"),
                 bdftext::Glyph("B", "66", "5 8 0 -2",
                                {"F8", "88", "F0", "88", "F8", "00", "80", "08"}, "5 0")};
  return text.Text();
}

// Each glyph's pixels, one string per row ('#' set), from the stored image.
std::vector<std::string> Pixels(const Font& font, size_t index) {
  const Glyph& glyph = font.bitmapFont->glyphs[index];
  const CharMetrics& m = glyph.glyphMetrics;
  const int32_t width = int32_t{m.rightBearing} - m.leftBearing;
  const int32_t rows = int32_t{m.ascent} + m.descent;
  const int32_t rowBytes = (width + 7) / 8;
  std::vector<uint8_t> plain(static_cast<size_t>(rowBytes * rows));
  if (!plain.empty()) {
    RelayoutGlyphImage(glyph.bitmap, font.glyphFormat, plain.data(), BdfRowFormat, width, rows);
  }
  std::vector<std::string> out;
  for (int32_t y = 0; y < rows; ++y) {
    std::string row;
    for (int32_t x = 0; x < width; ++x) {
      // The leftmost pixel is the high bit. For x 8 in the row 80 80 this tests byte 1 with mask
      // 0x80.
      row += (plain[static_cast<size_t>(y * rowBytes + x / 8)] & (0x80 >> (x % 8))) ? '#' : '.';
    }
    out.push_back(row);
  }
  return out;
}

// Repeats each pixel n times across, then each widened row n times down: with n 2 the row #.
// becomes ##.. twice.
std::vector<std::string> Blown(const std::vector<std::string>& rows, int n) {
  std::vector<std::string> out;
  for (const std::string& row : rows) {
    std::string wide;
    for (char c : row) wide += std::string(static_cast<size_t>(n), c);
    for (int j = 0; j < n; ++j) out.push_back(wide);
  }
  return out;
}

// The attributes are not a measure and pass through unscaled. The products are computed as int and
// cut to 16 bits, which loses nothing for glyphs this small: an advance of 10 by 8 is 80.
CharMetrics Times(const CharMetrics& m, int n) {
  return CharMetrics{
      static_cast<int16_t>(m.leftBearing * n), static_cast<int16_t>(m.rightBearing * n),
      static_cast<int16_t>(m.advance * n),     static_cast<int16_t>(m.ascent * n),
      static_cast<int16_t>(m.descent * n),     m.attributes};
}

TEST(GlyphScale, EveryPixelBecomesABlockInEveryLayout) {
  for (const std::string& text : {ProportionalText(), CellText()}) {
    for (const GlyphFormat& layout : fontfiles::AllLayouts()) {
      for (int n : {2, 3, 8}) {
        SCOPED_TRACE(fontfiles::LayoutName(layout) + ", x" + std::to_string(n));
        bdftext::ReadResult original = bdftext::Read(text, layout);
        bdftext::ReadResult scaled = bdftext::Read(text, layout);
        ASSERT_EQ(scaled.status, StatusSuccess) << scaled.error.reason;
        Failure failure;
        ASSERT_TRUE(ScaleFont(scaled.font, n, &failure)) << failure.reason;
        const BitmapFont& before = *original.font.bitmapFont;
        const BitmapFont& after = *scaled.font.bitmapFont;
        for (size_t i = 0; i < before.glyphs.size(); ++i) {
          EXPECT_EQ(after.glyphs[i].glyphMetrics, Times(before.glyphs[i].glyphMetrics, n))
              << "glyph " << i;
          EXPECT_EQ(Pixels(scaled.font, i), Blown(Pixels(original.font, i), n)) << "glyph " << i;
          // Pad bytes and the bits right of the box stay clear: the image is exactly what
          // laying out the enlarged pixels afresh gives.
          const CharMetrics& m = after.glyphs[i].glyphMetrics;
          const int32_t width = m.rightBearing - m.leftBearing, rows = m.ascent + m.descent;
          std::vector<uint8_t> plain(static_cast<size_t>((width + 7) / 8 * rows));
          std::vector<uint8_t> fresh(static_cast<size_t>(GlyphImageBytes(m, layout.glyphPad)));
          if (!plain.empty()) {
            RelayoutGlyphImage(after.glyphs[i].bitmap, layout, plain.data(), BdfRowFormat, width,
                               rows);
            RelayoutGlyphImage(plain.data(), BdfRowFormat, fresh.data(), layout, width, rows);
          }
          EXPECT_EQ(bdftext::Image(scaled.font, i), fresh) << "glyph " << i;
        }
      }
    }
  }
}

TEST(GlyphScale, BoundsCellFlagsAndInkFollowTheGlyphs) {
  for (const std::string& text : {ProportionalText(), CellText()}) {
    bdftext::ReadResult original = bdftext::Read(text);
    bdftext::ReadResult scaled = bdftext::Read(text);
    ASSERT_TRUE(ScaleFont(scaled.font, 4));
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share a list. The same checks then run on the font's own
    // summary and on the one kept in extra.
    for (auto pick :
         {+[](const Font& f) -> const FontInfo& { return f.fontInfo; },
          +[](const Font& f) -> const FontInfo& { return f.bitmapFont->extra->allGlyphInfo; }}) {
      const FontInfo& a = pick(original.font);
      const FontInfo& b = pick(scaled.font);
      EXPECT_EQ(b.minMetrics, Times(a.minMetrics, 4));
      EXPECT_EQ(b.maxMetrics, Times(a.maxMetrics, 4));
      EXPECT_EQ(b.inkMinMetrics, Times(a.inkMinMetrics, 4));
      EXPECT_EQ(b.inkMaxMetrics, Times(a.inkMaxMetrics, 4));
      EXPECT_EQ(b.greatestOverlap, a.greatestOverlap * 4);
      EXPECT_EQ(b.cellAscent, a.cellAscent * 4);
      EXPECT_EQ(b.cellDescent, a.cellDescent * 4);
      // The flags are yes-or-no facts that an even enlargement does not change, so they are
      // compared without the factor.
      EXPECT_EQ(b.terminalCell, a.terminalCell);
      EXPECT_EQ(b.noGlyphOverlap, a.noGlyphOverlap);
      EXPECT_EQ(b.inkWithinCell, a.inkWithinCell);
      EXPECT_EQ(b.hasInkMetrics, a.hasInkMetrics);
    }
    // The ink records are what measuring the enlarged images gives.
    const std::vector<CharMetrics> ink = scaled.font.bitmapFont->glyphInk;
    if (original.font.fontInfo.hasInkMetrics) {
      // Two empty lists would compare equal below, so the records must exist first.
      EXPECT_FALSE(ink.empty());
      // The local ink is a copy taken before this call, so the comparison sets the records
      // ScaleFont left against freshly measured ones.
      ASSERT_TRUE(AddInkMetrics(scaled.font));
      EXPECT_EQ(ink, scaled.font.bitmapFont->glyphInk);
    }
    // The totals cannot be had by multiplying the old ones, because rows are rounded up to the
    // padding. With byte padding a row of A has 9 pixels in 2 bytes, but at x4 it has 36 pixels in
    // 5 bytes, not 8. They are summed anew from the scaled metrics.
    int64_t totals[4] = {0, 0, 0, 0};
    for (const Glyph& g : scaled.font.bitmapFont->glyphs)
      AddGlyphImageBytesByPad(totals, g.glyphMetrics);
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(scaled.font.bitmapFont->extra->bitmapBytesByPad[p], totals[p]);
  }
  bdftext::ReadResult cell = bdftext::Read(CellText());
  ASSERT_TRUE(ScaleFont(cell.font, 2));
  EXPECT_TRUE(cell.font.fontInfo.terminalCell);
  // The cell, 5 wide with ascent 6 and descent 2, doubles to 10 wide, 12 up and 4 down. Both
  // glyphs fill it after padding, so the largest metrics are the cell itself.
  EXPECT_EQ(cell.font.fontInfo.maxMetrics, (CharMetrics{0, 10, 10, 12, 4, 0}));
}

TEST(GlyphScale, PixelMeasurePropertiesAndTheNameGrowThroughTheBdfText) {
  bdftext::ReadResult scaled = bdftext::Read(ProportionalText());
  ASSERT_TRUE(ScaleFont(scaled.font, 3));
  fontfiles::Written bdf = fontfiles::WriteToBytes(scaled.font, WriteBdfFont);
  ASSERT_EQ(bdf.status, StatusSuccess) << bdf.reason;
  const std::string text = fontfiles::TextOf(bdf.bytes);
  // The resolutions do not grow, and the vertical one follows RESOLUTION_Y, not the 75 of the SIZE
  // line that was read.
  EXPECT_NE(text.find("\nSIZE 36 75 100\n"), std::string::npos) << text;
  // The glyph boxes together span x -1 to 8 and y -1 to 6, so 9 by 7 at -1 -1; times 3 that is 27
  // by 21 at -3 -3.
  EXPECT_NE(text.find("\nFONTBOUNDINGBOX 27 21 -3 -3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nDWIDTH 30 0\nBBX 27 9 -3 -3\n"), std::string::npos) << text;
  // SWIDTH is relative to the point size, which grows along with the pixels, so it must not be
  // multiplied.
  EXPECT_NE(text.find("\nSWIDTH 500 0\n"), std::string::npos) << "scalable widths stay";

  bdftext::ReadResult again = bdftext::Read(text);
  ASSERT_EQ(again.status, StatusSuccess) << again.error.reason;
  const struct {
    const char* name;
    int32_t value;
  } expected[] = {{"PIXEL_SIZE", 36},    {"POINT_SIZE", 360},       {"RESOLUTION_X", 75},
                  {"RESOLUTION_Y", 100}, {"AVERAGE_WIDTH", 219},    {"CAP_HEIGHT", 21},
                  {"X_HEIGHT", 15},      {"UNDERLINE_POSITION", 6}, {"UNDERLINE_THICKNESS", 3},
                  {"NORM_SPACE", 12},    {"SUPERSCRIPT_Y", 9},      {"STRIKEOUT_ASCENT", 12},
                  {"WEIGHT", 10},        {"RAW_ASCENT", 800},       {"ITALIC_ANGLE", 5760}};
  for (const auto& e : expected) {
    bool found = false;
    EXPECT_EQ(bdftext::Property(again.font, e.name, &found), e.value) << e.name;
    EXPECT_TRUE(found) << e.name;
  }
  // FONT_ASCENT and FONT_DESCENT are the cell, which the reader keeps apart.
  EXPECT_EQ(again.font.fontInfo.cellAscent, 27);
  EXPECT_EQ(again.font.fontInfo.cellDescent, 9);
  EXPECT_EQ(again.font.fontInfo.defaultChar, 65);
  // Pixel size 12, point size 120 and average width 73 become 36, 360 and 219 in the name. Its
  // resolution fields stay 75-75, even though the property RESOLUTION_Y is 100.
  EXPECT_EQ(bdftext::StringProperty(again.font, "FONT"),
            "-Test-Scale-Medium-R-Normal--36-360-75-75-P-219-ISO10646-1");
}

TEST(GlyphScale, XlfdFieldsScaleOnlyWhenTheyArePlainNumbers) {
  // A ~ marks a negative width, and the digits after it still grow. Wildcards and a bracketed
  // matrix stay as they are while the plain numbers beside them grow. A name without the full set
  // of fields comes back unchanged, which counts as success.
  const struct {
    const char* name;
    int factor;
    const char* scaled;
  } cases[] = {
      {"-gnu-unifont-medium-r-normal--16-160-75-75-c-80-iso10646-1", 2,
       "-gnu-unifont-medium-r-normal--32-320-75-75-c-160-iso10646-1"},
      {"-a-b-c-d-e--10-100-75-75-p-~60-iso8859-1", 3, "-a-b-c-d-e--30-300-75-75-p-~180-iso8859-1"},
      {"-a-b-c-d-e--*-*-75-75-p-*-iso8859-1", 2, "-a-b-c-d-e--*-*-75-75-p-*-iso8859-1"},
      {"-a-b-c-d-e--[12 0 0 12]-120-75-75-p-60-x-y", 2,
       "-a-b-c-d-e--[12 0 0 12]-240-75-75-p-120-x-y"},
      {"fixed", 2, "fixed"},
      {"-too-few-fields-12", 2, "-too-few-fields-12"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_TRUE(ScaleXlfdName(c.name, c.factor, out)) << c.name;
    EXPECT_EQ(out, c.scaled);
  }
  std::string out;
  // Doubling 2000000000 gives 4000000000, past the 32-bit signed limit of 2147483647, so the call
  // reports failure.
  EXPECT_FALSE(ScaleXlfdName("-a-b-c-d-e--2000000000-1-75-75-p-1-x-y", 2, out));
  EXPECT_TRUE(IsPixelMeasureProperty("QUAD_WIDTH"));
  EXPECT_FALSE(IsPixelMeasureProperty("RESOLUTION_X"));
}

TEST(GlyphScale, RefusesWhatWouldNotFitAndLeavesTheFontAsItWas) {
  bdftext::Font wide;
  wide.glyphs = {bdftext::Glyph("A", "65", "3 2 0 0", {"E0", "40"}, "5000 0")};
  const struct {
    std::string text;
    int factor;
    const char* why;
  } cases[] = {{wide.Text(), 8, "glyph 0 is too large to scale"},
               {ProportionalText(), 9, "the scale must be a whole number from 2 to 8"},
               {ProportionalText(), 0, "the scale must be a whole number from 2 to 8"}};
  for (const auto& c : cases) {
    bdftext::ReadResult font = bdftext::Read(c.text);
    ASSERT_EQ(font.status, StatusSuccess);
    const std::vector<uint8_t> image = bdftext::Image(font.font, 0);
    const CharMetrics metrics = font.font.bitmapFont->glyphs[0].glyphMetrics;
    Failure failure;
    EXPECT_FALSE(ScaleFont(font.font, c.factor, &failure));
    EXPECT_EQ(failure.reason, c.why);
    EXPECT_EQ(font.font.bitmapFont->glyphs[0].glyphMetrics, metrics);
    EXPECT_EQ(bdftext::Image(font.font, 0), image);
  }
  bdftext::Font big;
  big.properties = {"FONT_ASCENT 6", "FONT_DESCENT 2", "PIXEL_SIZE 2000000000"};
  bdftext::ReadResult font = bdftext::Read(big.Text());
  Failure failure;
  EXPECT_FALSE(ScaleFont(font.font, 2, &failure));
  EXPECT_EQ(failure.reason, "property PIXEL_SIZE is too large to scale");
  EXPECT_EQ(bdftext::Property(font.font, "PIXEL_SIZE"), 2000000000);
}

// A row line stands for a row of any width, so a few kilobytes of text make megabytes of
// images; enlarging them is held to the budget the read was, before any image is made.
TEST(GlyphScale, ScaledImagesStayWithinTheReadsBudget) {
  bdftext::Font blank;
  blank.properties = {"FONT_ASCENT 1024", "FONT_DESCENT 0"};
  // Four glyphs of 4000 x 1024 blank pixels: 2 MB of images from 8 KB of text.
  const std::vector<std::string> rows(1024, "0");
  blank.glyphs.clear();
  for (const char* name : {"a", "b", "c", "d"})
    blank.glyphs.push_back(bdftext::Glyph(name, "-1", "4000 1024 0 0", rows, "4000 0"));
  const struct {
    int factor;
    bool fits;
  } cases[] = {{2, true}, {4, true}, {8, false}};  // 8 MB, 33 MB, 131 MB at pad 8
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    bdftext::ReadResult font = bdftext::Read(blank.Text());
    ASSERT_EQ(font.status, StatusSuccess) << font.error.reason;
    Failure failure;
    EXPECT_EQ(ScaleFont(font.font, c.factor, &failure), c.fits) << failure.reason;
    ASSERT_EQ(font.font.bitmapFont->glyphs.size(), 4u);
    const CharMetrics& m = font.font.bitmapFont->glyphs[3].glyphMetrics;
    if (c.fits) {
      EXPECT_EQ(m.rightBearing, 4000 * c.factor);
      continue;
    }
    EXPECT_EQ(failure.reason,
              "scaled glyph images too large for the font's size (at most 64 MiB plus 64 bytes "
              "per byte of input)");
    EXPECT_EQ(m.rightBearing, 4000);
    EXPECT_EQ(m.ascent, 1024);
  }
}

}  // namespace
