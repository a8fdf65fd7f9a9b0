// BDF output: the text reads back, through our own reader, to a font that writes the
// same PCF bytes, whatever layout the font was held in.
#include <gtest/gtest.h>

#include <functional>

#include "bdf/bdf_writer.h"
#include "font/glyph_scale.h"
#include "font/font_files.h"
#include "pcf/pcf_writer.h"

namespace {

using fontfiles::Written;

Written WriteBdf(const Font& font) { return fontfiles::WriteToBytes(font, WriteBdfFont); }
Written WritePcf(const Font& font) { return fontfiles::WriteToBytes(font, WritePcfFont); }

// Fonts are compared through their PCF bytes rather than field by field, so a difference in
// whatever the PCF carries shows up, for each sample in each layout.
TEST(BdfWriter, SampleFontsReadBackToTheSamePcfInEveryLayout) {
  for (const std::string& path : fontfiles::SampleFonts()) {
    std::string firstText;  // the text does not depend on the layout the font was held in
    for (const GlyphFormat& layout : fontfiles::AllLayouts()) {
      SCOPED_TRACE(path + ", " + fontfiles::LayoutName(layout));
      Font original;
      ASSERT_TRUE(fontfiles::ReadBdfFile(path, layout, original));
      Written bdf = WriteBdf(original);
      ASSERT_EQ(bdf.status, StatusSuccess) << bdf.reason;
      // The first layout's text becomes the reference for this sample; on that pass the check
      // below compares it with itself, and later layouts have to match it.
      if (firstText.empty()) firstText = fontfiles::TextOf(bdf.bytes);
      EXPECT_EQ(fontfiles::TextOf(bdf.bytes), firstText);

      Font again;
      ASSERT_TRUE(fontfiles::ReadBdfBytes(bdf.bytes, layout, again));
      Written before = WritePcf(original), after = WritePcf(again);
      ASSERT_EQ(before.status, StatusSuccess);
      ASSERT_EQ(after.status, StatusSuccess);
      EXPECT_TRUE(before.bytes == after.bytes) << "the PCF of the written BDF differs";
      // Writing the font that was read back must give the same text again, so repeated round trips
      // do not drift.
      EXPECT_EQ(fontfiles::TextOf(WriteBdf(again).bytes), firstText)
          << "a second generation differs";
    }
  }
}

// A small font exercising what the samples lack: quotes in a string, attributes, an
// unencoded glyph, an empty box, a glyph wider than a byte.
const char* const SmallBdf =
    "STARTFONT 2.1\n"
    "FONT -small\n"
    "SIZE 9 100 75\n"
    "FONTBOUNDINGBOX 9 3 0 -1\n"
    "STARTPROPERTIES 5\n"
    "COPYRIGHT \"say \"\"hi\"\" twice\"\n"
    "NOTE \"  leading blanks\"\n"
    "FONT_ASCENT 2\n"
    "FONT_DESCENT 1\n"
    "NEGATIVE -7\n"
    "ENDPROPERTIES\n"
    "CHARS 4\n"
    "STARTCHAR wide\nENCODING 321\nSWIDTH 900 0\nDWIDTH 10 0\nBBX 9 3 0 -1\n"
    "ATTRIBUTES 0102\nBITMAP\nFF80\n8080\n0100\nENDCHAR\n"
    "STARTCHAR hidden\nENCODING -1\nSWIDTH -5 0\nDWIDTH -3 0\nBBX 2 1 -1 0\nBITMAP\nC0\nENDCHAR\n"
    "STARTCHAR space\nENCODING 32\nSWIDTH 300 0\nDWIDTH 3 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
    "STARTCHAR tall\nENCODING 33\nSWIDTH 100 0\nDWIDTH 1 0\nBBX 0 2 0 0\nBITMAP\nENDCHAR\n"
    "ENDFONT\n";

// The braces pick the vector's range constructor, since string iterators cannot convert to uint8_t
// elements.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(BdfWriter, SmallFontKeepsQuotesAttributesAndUnencodedGlyphs) {
  // Low bit first with rows padded to 4 bytes is unlike the hex rows of the text, so the writer
  // has to turn the bits back and drop the padding to print FF80 again.
  const GlyphFormat layout{LowBitFirst, HighByteFirst, 4, 2};
  Font original;
  ASSERT_TRUE(fontfiles::ReadBdfBytes(Bytes(SmallBdf), layout, original));
  Written bdf = WriteBdf(original);
  ASSERT_EQ(bdf.status, StatusSuccess) << bdf.reason;
  const std::string text = fontfiles::TextOf(bdf.bytes);
  // Inside a quoted value a doubled quote stands for one, so the property holds say "hi" twice,
  // and the writer must double the quotes again.
  EXPECT_NE(text.find("COPYRIGHT \"say \"\"hi\"\" twice\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SIZE 9 100 75\n"), std::string::npos) << text;
  // A row of 9 pixels needs two bytes: FF80 is nine set bits followed by seven bits of padding.
  EXPECT_NE(text.find("ATTRIBUTES 0102\nBITMAP\nFF80\n8080\n0100\nENDCHAR"), std::string::npos)
      << text;
  // The minus signs have to survive in the code, both widths and the left offset of the box.
  EXPECT_NE(text.find("ENCODING -1\nSWIDTH -5 0\nDWIDTH -3 0\nBBX 2 1 -1 0\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("DEFAULT_CHAR"), std::string::npos) << "the font had no default character";

  Font again;
  ASSERT_TRUE(fontfiles::ReadBdfBytes(bdf.bytes, layout, again));
  EXPECT_TRUE(WritePcf(original).bytes == WritePcf(again).bytes);
  // With no DEFAULT_CHAR in the text, the reader leaves 0xFFFF here, and the writer must not turn
  // that value into a property.
  EXPECT_EQ(again.fontInfo.defaultChar, 0xFFFF);
}

// The properties written are the source's, as it is or scaled, and no more: none of those
// the reader adds for a PCF (FONT, POINT_SIZE, RESOLUTION, WEIGHT, ...). A glyph of no width
// keeps an empty row per pixel of its height.
TEST(BdfWriter, WritesTheSourcesPropertiesAndTheRowsOfAGlyphOfNoWidth) {
  std::string source = SmallBdf;
  source.replace(source.find("STARTPROPERTIES 5"), 17, "STARTPROPERTIES 6\nPIXEL_SIZE 3");
  struct Case {
    int scale;
    std::string properties;  // the block as written
    std::string tall;        // the glyph of no width
  };
  const Case cases[] = {
      {1,
       "STARTPROPERTIES 6\nPIXEL_SIZE 3\nCOPYRIGHT \"say \"\"hi\"\" twice\"\n"
       "NOTE \"  leading blanks\"\nNEGATIVE -7\nFONT_ASCENT 2\nFONT_DESCENT 1\nENDPROPERTIES\n",
       "BBX 0 2 0 0\nBITMAP\n\n\nENDCHAR\n"},
      {2,
       "STARTPROPERTIES 6\nPIXEL_SIZE 6\nCOPYRIGHT \"say \"\"hi\"\" twice\"\n"
       "NOTE \"  leading blanks\"\nNEGATIVE -7\nFONT_ASCENT 4\nFONT_DESCENT 2\nENDPROPERTIES\n",
       "BBX 0 4 0 0\nBITMAP\n\n\n\n\nENDCHAR\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Font font;
    ASSERT_TRUE(fontfiles::ReadBdfBytes(Bytes(source), GlyphFormat{}, font));
    if (c.scale > 1) {
      ASSERT_TRUE(ScaleFont(font, c.scale));
    }
    Written bdf = WriteBdf(font);
    ASSERT_EQ(bdf.status, StatusSuccess) << bdf.reason;
    const std::string text = fontfiles::TextOf(bdf.bytes);
    const size_t block = text.find("STARTPROPERTIES");
    ASSERT_NE(block, std::string::npos) << text;
    EXPECT_EQ(text.substr(block, text.find("CHARS ") - block), c.properties);
    EXPECT_NE(text.find("STARTCHAR tall\nENCODING 33\nSWIDTH 100 0\nDWIDTH " +
                        std::to_string(c.scale) + " 0\n" + c.tall),
              std::string::npos)
        << text;
    // Read back, the rows are the glyph's height again.
    Font again;
    ASSERT_TRUE(fontfiles::ReadBdfBytes(bdf.bytes, GlyphFormat{}, again));
    EXPECT_EQ(fontfiles::TextOf(WriteBdf(again).bytes), text);
  }
}

TEST(BdfWriter, DefaultCharacterIsWrittenWhenTheFontHasOne) {
  std::string source = SmallBdf;
  // "STARTPROPERTIES 5" is 17 characters long. Its newline stays in place and ends the inserted
  // DEFAULT_CHAR line, and the count goes up to 6 to match.
  source.replace(source.find("STARTPROPERTIES 5"), 17, "STARTPROPERTIES 6\nDEFAULT_CHAR 32");
  Font original;
  ASSERT_TRUE(fontfiles::ReadBdfBytes(Bytes(source), GlyphFormat{}, original));
  ASSERT_NE(original.bitmapFont->defaultGlyph, nullptr);
  Written bdf = WriteBdf(original);
  ASSERT_EQ(bdf.status, StatusSuccess) << bdf.reason;
  Font again;
  ASSERT_TRUE(fontfiles::ReadBdfBytes(bdf.bytes, GlyphFormat{}, again));
  EXPECT_EQ(again.fontInfo.defaultChar, 32);
  ASSERT_NE(again.bitmapFont->defaultGlyph, nullptr);
  // Code 32 belongs to "space", the third glyph block, so index 2 also shows that the unencoded
  // "hidden" before it kept its place.
  EXPECT_EQ(GlyphIndex(*again.bitmapFont, again.bitmapFont->defaultGlyph), 2);
}

// A glyph reached from two codes (possible in PCF files) is written once per code.
TEST(BdfWriter, SharedGlyphIsWrittenForEachOfItsCodes) {
  Font font;
  ASSERT_TRUE(fontfiles::ReadBdfBytes(Bytes(SmallBdf), GlyphFormat{}, font));
  // The table has 0x41 - 0x20 + 1 = 34 columns for each row, so code 0x0021 is slot 1 and code
  // 0x0141 is slot 34 + 33 = 67. After the assignment both slots point at glyph 0.
  BitmapFont& b = *font.bitmapFont;
  // The rectangle is columns 0x20..0x41 of rows 0..1; code 0x0021 ("tall") now shows
  // "wide" (0x0141), and "tall" is left without a code.
  b.encodingTable[static_cast<size_t>(0x21 - font.fontInfo.minColumn)] = &b.glyphs[0];
  Written bdf = WriteBdf(font);
  ASSERT_EQ(bdf.status, StatusSuccess) << bdf.reason;
  const std::string text = fontfiles::TextOf(bdf.bytes);
  // Four glyphs plus one extra block for the second code of "wide" make five; "tall" still counts
  // although it lost its code.
  EXPECT_NE(text.find("CHARS 5\n"), std::string::npos);
  EXPECT_NE(text.find("STARTCHAR tall\nENCODING -1\n"), std::string::npos) << text;
  // Its first code in row order stays with the glyph; the other one follows all glyphs.
  const size_t first = text.find("STARTCHAR wide\nENCODING 33\n");
  // 321 is 0x0141, in row 1, so it comes after 33 (0x0021) in row 0.
  const size_t copy = text.find("STARTCHAR wide\nENCODING 321\n");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(copy, std::string::npos) << text;
  // "tall" is the last glyph of the font, so a position beyond it is beyond all of them.
  EXPECT_GT(copy, text.find("STARTCHAR tall"));
}

// Fonts no BDF text could carry are refused with the reason, before anything is written.
TEST(BdfWriter, RefusesFontsTheTextCannotCarry) {
  // damage changes a font that was read without trouble; reason is only a fragment of the expected
  // message, so the wording around it may vary.
  struct Case {
    const char* name;
    std::function<void(Font&)> damage;
    const char* reason;
  };
  // Takes over the slot of an existing property: only the name and value atoms change, while the
  // slot's mark as string or number stays as it was read.
  auto setProperty = [](Font& font, const char* name, const char* value) {
    font.fontInfo.properties[0].nameAtom = InternString(name);
    font.fontInfo.properties[0].value = static_cast<int32_t>(InternString(value));
  };
  const std::vector<Case> cases = {
      {"line break in a value", [&](Font& f) { setProperty(f, "NOTE", "two\nlines"); },
       "line break"},
      {"blank in a name", [&](Font& f) { setProperty(f, "MY NOTE", "x"); }, "white space"},
      {"comment name", [&](Font& f) { setProperty(f, "COMMENTARY", "x"); }, "cannot stand"},
      {"over-long value", [&](Font& f) { setProperty(f, "NOTE", std::string(1100, 'a').c_str()); },
       "longer than a BDF line"},
      {"glyph name with a blank",
       [](Font& f) {
         f.bitmapFont->extra->names = WithGlyphName(f.bitmapFont->extra->names, 1, "a b");
       },
       "white space"},
      {"glyph name of 100 characters",
       [](Font& f) {
         // One character more than the limit of 99 named in the message.
         f.bitmapFont->extra->names =
             WithGlyphName(f.bitmapFont->extra->names, 1, std::string(100, 'n'));
       },
       "longer than 99"},
      {"negative box", [](Font& f) { f.bitmapFont->glyphs[2].glyphMetrics.rightBearing = -1; },
       "negative size"},
      {"row too wide for a line",
       [](Font& f) {
         // 5000 pixels would take 625 bytes, or 1250 hex digits, in a row. With ascent and descent
         // both 0 the box has no rows, so the width alone must cause the refusal.
         f.bitmapFont->glyphs[2].glyphMetrics.rightBearing = 5000;
         f.bitmapFont->glyphs[2].glyphMetrics.ascent = 0;
       },
       "wider than a BDF bitmap line"},
      {"no glyphs",
       [](Font& f) {
         // The count, the glyphs and the encoding table are emptied together, and a minimum of 256
         // above a maximum of 0 makes the range of codes empty, so the font stays consistent apart
         // from having no glyphs.
         f.bitmapFont->glyphCount = 0;
         f.bitmapFont->glyphs.clear();
         f.bitmapFont->encodingTable.clear();
         f.fontInfo.minColumn = f.fontInfo.minRow = 256;
         f.fontInfo.maxColumn = f.fontInfo.maxRow = 0;
       },
       "at least one glyph"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages a freshly read font, so one case cannot hide or cause the failure of
    // another.
    Font font;
    ASSERT_TRUE(fontfiles::ReadBdfBytes(Bytes(SmallBdf), GlyphFormat{}, font));
    c.damage(font);
    Written bdf = WriteBdf(font);
    EXPECT_EQ(bdf.status, StatusFailure);
    EXPECT_NE(bdf.reason.find(c.reason), std::string::npos) << bdf.reason;
    EXPECT_TRUE(bdf.bytes.empty());
  }
}

}  // namespace
