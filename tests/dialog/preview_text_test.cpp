// What the preview tells of a glyph, and the sample line drawn pixel for pixel.
#include <gtest/gtest.h>

#include <string>

#include "dialog/font_preview.h"
#include "dialog/preview_text.h"
#include "support/test_support.h"

using testsupport::ScratchDir;

namespace {

// Three glyphs in Latin-1: 'A' (a 3 × 3 ring, one pixel below the baseline), 'i' (a
// one-pixel column with a negative left bearing), and a blank space; 'i' is the default.
const char* SmallFont() {
  return "STARTFONT 2.1\nFONT -test-small-medium-r-normal--4-40-75-75-c-40-iso8859-1\n"
         "SIZE 4 75 75\nFONTBOUNDINGBOX 4 4 -1 -1\n"
         "STARTPROPERTIES 3\nFONT_ASCENT 3\nFONT_DESCENT 1\nDEFAULT_CHAR 105\nENDPROPERTIES\n"
         "CHARS 3\n"
         "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 2 0\nBBX 1 1 0 0\nBITMAP\n00\n"
         "ENDCHAR\n"
         "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 4 4 0 -1\nBITMAP\n"
         "E0\nA0\nE0\n00\nENDCHAR\n"
         "STARTCHAR idot\nENCODING 105\nSWIDTH 500 0\nDWIDTH 1 0\nBBX 1 3 -1 0\nBITMAP\n"
         "80\n80\n80\nENDCHAR\nENDFONT\n";
}

FontPreview LoadSmallFont() {
  ScratchDir dir;
  testsupport::WriteWholeFile(dir.File("small.bdf"), SmallFont());
  FontPreview preview;
  Failure failure;
  EXPECT_TRUE(LoadFontPreview(dir.File("small.bdf"), preview, &failure)) << failure.reason;
  return preview;
}

TEST(PreviewGlyphs, TellCodeNameAdvanceBoxAndInk) {
  const FontPreview preview = LoadSmallFont();
  ASSERT_EQ(preview.glyphs.size(), 3u);
  struct Case {
    uint32_t codePoint;
    const char* text;
  };
  for (const Case& c : {
           Case{0x41,
                "U+0041 'A' (code 0x41), name A, advance 4, box 4×4 at (0, -1), "
                "ink 3×3 at (0, 0)"},
           Case{0x69,
                "U+0069 'i' (code 0x69), name idot, advance 1, box 1×3 at (-1, 0), "
                "ink 1×3 at (-1, 0)"},
           Case{0x20, "U+0020 (code 0x20), name space, advance 2, box 1×1 at (0, 0), no ink"},
       }) {
    const PreviewGlyph* g = FindPreviewGlyph(preview, c.codePoint);
    ASSERT_NE(g, nullptr) << c.codePoint;
    EXPECT_EQ(DescribePreviewGlyph(preview, *g), c.text);
  }
  EXPECT_EQ(FindPreviewGlyph(preview, 0x42), nullptr);

  // A font whose charset is not known has codes but no characters.
  FontPreview unknown = preview;
  for (PreviewGlyph& g : unknown.glyphs) g.codePoint = NoPreviewCodePoint;
  EXPECT_EQ(DescribePreviewGlyph(unknown, unknown.glyphs[1]).rfind("code 0x41, name A,", 0), 0u);
}

// "Ai B" at 1× and 2×: the glyphs stand on one baseline at their advances, the 'i' reaching
// back over the 'A' by its negative bearing, the missing 'B' drawn as the default 'i'.
TEST(PreviewText, DrawsEachFontPixelAsAWholeSquare) {
  const FontPreview preview = LoadSmallFont();
  const std::vector<const PreviewGlyph*> glyphs = PreviewTextGlyphs(preview, U"Ai B");
  ASSERT_EQ(glyphs.size(), 4u);
  // 'A' at 0-3, 'i' at 3 (its origin 4, bearing -1), the space 5-6, 'B' as 'i' at 6 and its
  // advance to 8.
  const char* rows[] = {
      "####..#.",
      "#.##..#.",
      "####..#.",
      "........",
  };
  for (int scale : {1, 2, 3}) {
    PreviewTextImage image;
    ASSERT_TRUE(DrawPreviewText(preview, glyphs, scale, image));
    ASSERT_EQ(image.width, 8 * scale);
    ASSERT_EQ(image.height, 4 * scale);
    EXPECT_EQ(image.baseline, 3 * scale);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const bool set = rows[y / scale][x / scale] == '#';
        ASSERT_EQ(image.pixels[static_cast<size_t>(y * image.width + x)], set ? 1 : 0)
            << "scale " << scale << " at " << x << "," << y;
      }
    }
  }
  PreviewTextImage empty;
  ASSERT_TRUE(DrawPreviewText(preview, {}, 2, empty));
  EXPECT_EQ(empty.width, 0);
  EXPECT_TRUE(empty.pixels.empty());
}

}  // namespace
