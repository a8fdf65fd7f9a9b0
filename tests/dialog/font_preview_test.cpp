// A font's glyphs for the preview: read from BDF and PCF, plain or compressed, in any
// layout, always handed out the same way.
#include <gtest/gtest.h>

#include <string>

#include "bdf/bdf_reader.h"
#include "actions/convert_action.h"
#include "dialog/font_preview.h"
#include "support/convert_files.h"
#include "support/test_support.h"

using shelltest::ExampleFont;
using testsupport::ScratchDir;

namespace {

// Reads a BDF file with its bitmaps stored in layout f, then builds the preview from that font.
// The checks are EXPECT because an ASSERT can't be used in a function that returns a value.
FontPreview ReadInLayout(const std::string& path, const GlyphFormat& f) {
  FontStreamPtr stream = OpenFontFile(path.c_str());
  EXPECT_NE(stream, nullptr);
  Font font;
  EXPECT_EQ(ReadBdfFont(font, *stream, f.bitOrder, f.byteOrder, f.glyphPad, f.scanUnit),
            StatusSuccess);
  FontPreview preview;
  EXPECT_TRUE(BuildFontPreview(font, preview));
  return preview;
}

// Compares what a preview shows, not its stored bytes. An ASSERT that fails here ends this helper
// only, and the calling test goes on to its next file or layout.
void ExpectSameGlyphs(const FontPreview& a, const FontPreview& b, const std::string& what) {
  EXPECT_EQ(a.fontName, b.fontName) << what;
  EXPECT_EQ(a.glyphCount, b.glyphCount) << what;
  // The loop indexes both lists by the same i, so the sizes must agree first.
  ASSERT_EQ(a.glyphs.size(), b.glyphs.size()) << what;
  for (size_t i = 0; i < a.glyphs.size(); ++i) {
    const PreviewGlyph& g = a.glyphs[i];
    const PreviewGlyph& h = b.glyphs[i];
    ASSERT_EQ(g.code, h.code) << what;
    // The pixel loops take width and height from g alone, so the metrics have to be equal before h
    // is read with them.
    ASSERT_EQ(g.metrics, h.metrics) << what << " code " << g.code;
    for (int32_t y = 0; y < PreviewGlyphHeight(g); ++y) {
      for (int32_t x = 0; x < PreviewGlyphWidth(g); ++x) {
        ASSERT_EQ(PreviewPixel(a, g, x, y), PreviewPixel(b, h, x, y))
            << what << " code " << g.code << " at " << x << "," << y;
      }
    }
  }
}

// The default layout is the reference, and every combination of bit order, byte order, pad and
// scan unit must give the same pixels.
TEST(FontPreview, EveryLayoutGivesTheSameImages) {
  for (const char* name : {"norvane-sans-18.bdf", "norvane6x12.bdf"}) {
    const FontPreview plain = ReadInLayout(ExampleFont(name), GlyphFormat{});
    // An empty preview would make all the comparisons below pass without checking anything.
    ASSERT_GT(plain.glyphs.size(), 10u);
    for (uint8_t bit : {LowBitFirst, HighBitFirst}) {
      for (uint8_t byte : {LowByteFirst, HighByteFirst}) {
        for (uint8_t pad : GlyphPadChoices) {
          for (uint8_t unit : ScanUnitChoices) {
            const GlyphFormat f{bit, byte, pad, unit};
            // The label ends in four numbers: bit order, byte order, pad and unit. to_string takes
            // the small integers as numbers, so they print as digits, not as characters.
            ExpectSameGlyphs(ReadInLayout(ExampleFont(name), f), plain,
                             std::string(name) + " " + std::to_string(bit) + std::to_string(byte) +
                                 std::to_string(pad) + std::to_string(unit));
          }
        }
      }
    }
  }
}

TEST(FontPreview, TakesNameSizeCodesAndPixels) {
  ScratchDir dir;
  testsupport::WriteWholeFile(
      dir.File("t.bdf"),
      "STARTFONT 2.1\nFONT -x-tiny\nSIZE 12 100 100\nFONTBOUNDINGBOX 6 3 0 -1\n"
      "STARTPROPERTIES 3\nFONT_ASCENT 2\nFONT_DESCENT 1\nPIXEL_SIZE 17\nENDPROPERTIES\n"
      "CHARS 3\n"
      "STARTCHAR B\nENCODING 258\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 6 3 0 "
      "-1\nBITMAP\n84\n00\nFC\nENDCHAR\n"
      "STARTCHAR none\nENCODING -1\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n"
      "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 5 0\nBBX 2 2 1 0\nBITMAP\n40\nC0\nENDCHAR\n"
      "ENDFONT\n");
  FontPreview preview;
  Failure failure;
  ASSERT_TRUE(LoadFontPreview(dir.File("t.bdf"), preview, &failure)) << failure.reason;
  EXPECT_EQ(preview.fontName, "-x-tiny");
  EXPECT_EQ(preview.pointSize, 120);
  EXPECT_EQ(preview.pixelSize, 17);
  EXPECT_EQ(preview.resolutionX, 100);
  EXPECT_EQ(preview.glyphCount, 3);
  ASSERT_EQ(preview.glyphs.size(), 2u) << "only the glyphs with a code";
  const PreviewGlyph& a = preview.glyphs[0];
  const PreviewGlyph& b = preview.glyphs[1];
  EXPECT_EQ(a.code, 0x0041);
  EXPECT_EQ(b.code, 0x0102);  // row 1, column 2
  EXPECT_EQ(a.metrics.leftBearing, 1);
  EXPECT_TRUE(PreviewPixel(preview, a, 1, 0));
  EXPECT_FALSE(PreviewPixel(preview, a, 0, 0));
  EXPECT_TRUE(PreviewPixel(preview, a, 0, 1));
  EXPECT_TRUE(PreviewPixel(preview, b, 0, 0));
  EXPECT_TRUE(PreviewPixel(preview, b, 5, 0));
  EXPECT_FALSE(PreviewPixel(preview, b, 3, 1));
  EXPECT_TRUE(PreviewPixel(preview, b, 3, 2));
  EXPECT_FALSE(PreviewPixel(preview, b, 6, 2)) << "outside the box";
  EXPECT_EQ(preview.minBounds.leftBearing, 0);
  EXPECT_EQ(preview.maxBounds.rightBearing, 6);
}

TEST(FontPreview, ReadsPcfAndCompressedFilesAlike) {
  ScratchDir dir;
  const std::string bdf = ExampleFont("norvane-sans-18.bdf");
  FontPreview plain;
  Failure failure;
  ASSERT_TRUE(LoadFontPreview(bdf, plain, &failure)) << failure.reason;
  ASSERT_EQ(ConvertFontFile(bdf, dir.File("f.pcf"), GlyphFormat{LowBitFirst, LowByteFirst, 4, 2}),
            ConvertOk);
  std::vector<std::string> files = {dir.File("f.pcf")};
  ASSERT_EQ(testsupport::RunCommand("gzip -c '" + bdf + "' > '" + dir.File("g.bdf.gz") + "'"), 0);
  files.push_back(dir.File("g.bdf.gz"));
  if (testsupport::HaveProgram("compress")) {
    ASSERT_EQ(testsupport::RunCommand("compress -c '" + dir.File("f.pcf") + "' > '" +
                                      dir.File("f.pcf.Z") + "'"),
              0);
    files.push_back(dir.File("f.pcf.Z"));
  }
  for (const std::string& file : files) {
    FontPreview read;
    ASSERT_TRUE(LoadFontPreview(file, read, &failure)) << file << ": " << failure.reason;
    ExpectSameGlyphs(read, plain, file);
  }
}

TEST(FontPreview, SaysWhyAFileCannotBeShown) {
  ScratchDir dir;
  testsupport::WriteWholeFile(dir.File("text"), "hello\n");
  testsupport::WriteWholeFile(dir.File("cut.bdf"), "STARTFONT 2.1\nFONT x\n");
  testsupport::WriteWholeFile(dir.File("bad.pcf"), std::string("\x01"
                                                               "fcp\x05\x00\x00\x00junk",
                                                               12));
  struct Case {
    const char* file;
    const char* reasonStart;  // a damaged PCF file says what the PCF reader found
  };
  for (const Case& c :
       {Case{"missing", "cannot open it: No such file"}, Case{"text", "not a BDF, HEX, OTB, PCF or PSF font"},
        Case{"cut.bdf", "line 2: "}, Case{"bad.pcf", ""}}) {
    FontPreview preview;
    preview.fontName = "untouched";
    Failure failure;
    EXPECT_FALSE(LoadFontPreview(dir.File(c.file), preview, &failure)) << c.file;
    EXPECT_EQ(failure.reason.rfind(c.reasonStart, 0), 0u) << c.file << ": " << failure.reason;
    EXPECT_FALSE(failure.reason.empty()) << c.file;
    if (*c.reasonStart == '\0') {
      EXPECT_NE(failure.reason, "not a BDF, HEX, OTB, PCF or PSF font") << c.file;
    }
    EXPECT_EQ(preview.fontName, "untouched") << c.file;
  }
}

}  // namespace

// The console font and .hex files the pattern box lists preview as well: a PSF made from a
// cell font shows that font's codes and pixels.
TEST(FontPreview, ConsoleFontsAndHexFilesPreview) {
  ScratchDir dir;
  OutputForm psf;
  psf.format = FindFontFormat("psf");
  ASSERT_EQ(ConvertFontFile(ExampleFont("norvane6x12.bdf"), dir.File("c.psf"), GlyphFormat{},
                            nullptr, psf),
            ConvertOk);
  FontPreview fromBdf, fromPsf;
  Failure failure;
  ASSERT_TRUE(LoadFontPreview(ExampleFont("norvane6x12.bdf"), fromBdf, &failure)) << failure.reason;
  ASSERT_TRUE(LoadFontPreview(dir.File("c.psf"), fromPsf, &failure)) << failure.reason;
  ASSERT_EQ(fromPsf.glyphs.size(), fromBdf.glyphs.size());
  for (size_t i = 0; i < fromBdf.glyphs.size(); ++i) {
    const PreviewGlyph& g = fromBdf.glyphs[i];
    const PreviewGlyph& h = fromPsf.glyphs[i];
    ASSERT_EQ(g.code, h.code);
    ASSERT_EQ(PreviewGlyphWidth(g), PreviewGlyphWidth(h));
    ASSERT_EQ(PreviewGlyphHeight(g), PreviewGlyphHeight(h));
    for (int32_t y = 0; y < PreviewGlyphHeight(g); ++y) {
      for (int32_t x = 0; x < PreviewGlyphWidth(g); ++x) {
        ASSERT_EQ(PreviewPixel(fromBdf, g, x, y), PreviewPixel(fromPsf, h, x, y))
            << "code " << g.code << " at " << x << "," << y;
      }
    }
  }
  testsupport::WriteWholeFile(dir.File("u.hex"), "4E00:" + std::string(63, '0') + "1\n");
  FontPreview fromHex;
  ASSERT_TRUE(LoadFontPreview(dir.File("u.hex"), fromHex, &failure)) << failure.reason;
  ASSERT_EQ(fromHex.glyphs.size(), 1u);
  EXPECT_EQ(fromHex.glyphs[0].code, 0x4E00u);
  EXPECT_TRUE(PreviewPixel(fromHex, fromHex.glyphs[0], 15, 15));
  EXPECT_FALSE(PreviewPixel(fromHex, fromHex.glyphs[0], 14, 15));
}
