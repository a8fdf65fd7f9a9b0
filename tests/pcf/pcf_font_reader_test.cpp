// The PCF reader: our own files read back to the font they were written from, in any
// layout, from any byte order per table, plain or compressed.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "bdf/bdf_writer.h"
#include "font/font_metrics.h"
#include "pcf/pcf_read_support.h"
#include "pcf/pcf_test_font.h"

namespace {

using fontfiles::AllLayouts;
using fontfiles::LayoutName;
using fontfiles::SampleFonts;
using pcfread::PcfOf;
using pcfread::ReadPcf;
using pcfread::SamplePcf;

int32_t IndexOrNone(const BitmapFont& b, const Glyph* g) {
  return g == nullptr ? -1 : GlyphIndex(b, g);
}

// What the PCF bytes do not show: the lookup tables and flags the reader derives.
void ExpectSameModel(const Font& expected, const Font& actual) {
  const BitmapFont& e = *expected.bitmapFont;
  const BitmapFont& a = *actual.bitmapFont;
  EXPECT_EQ(a.glyphCount, e.glyphCount);
  EXPECT_EQ(actual.fontInfo.allEncoded, expected.fontInfo.allEncoded);
  EXPECT_EQ(actual.fontInfo.defaultChar, expected.fontInfo.defaultChar);
  EXPECT_EQ(IndexOrNone(a, a.defaultGlyph), IndexOrNone(e, e.defaultGlyph));
  ASSERT_EQ(a.encodingTable.size(), e.encodingTable.size());
  for (size_t i = 0; i < e.encodingTable.size(); ++i) {
    EXPECT_EQ(IndexOrNone(a, a.encodingTable[i]), IndexOrNone(e, e.encodingTable[i]))
        << "entry " << i;
  }
  EXPECT_EQ(a.extra->names, e.extra->names);
  EXPECT_EQ(a.extra->scalableWidths, e.extra->scalableWidths);
  EXPECT_EQ(a.glyphInk, e.glyphInk);
  EXPECT_TRUE(std::equal(std::begin(a.extra->bitmapBytesByPad), std::end(a.extra->bitmapBytesByPad),
                         std::begin(e.extra->bitmapBytesByPad)));
  EXPECT_NE(actual.lookupGlyphs, nullptr);
  EXPECT_NE(actual.release, nullptr);
}

// Reading our file and writing it again gives the same bytes in the same layout, and in
// any other layout the bytes of converting the BDF straight to that layout.
TEST(PcfFontReader, SampleFontsRelayInEveryLayoutLikeTheirBdf) {
  const std::vector<GlyphFormat> layouts = AllLayouts();
  for (const std::string& path : SampleFonts()) {
    std::vector<std::vector<uint8_t>> direct;
    for (const GlyphFormat& layout : layouts) direct.push_back(SamplePcf(path, layout));
    for (size_t from = 0; from < layouts.size(); ++from) {
      for (size_t to = 0; to < layouts.size(); ++to) {
        SCOPED_TRACE(path + " from " + LayoutName(layouts[from]) + " to " +
                     LayoutName(layouts[to]));
        pcfread::PcfRead read = ReadPcf(direct[from], layouts[to]);
        ASSERT_EQ(read.status, StatusSuccess) << read.reason;
        ASSERT_TRUE(PcfOf(read.font) == direct[to]);
      }
    }
  }
}

TEST(PcfFontReader, ModelMatchesTheBdfReadersAndWritesTheSameBdf) {
  for (const std::string& path : SampleFonts()) {
    for (const GlyphFormat& layout :
         {GlyphFormat{}, GlyphFormat{LowBitFirst, HighByteFirst, 2, 4}}) {
      SCOPED_TRACE(path + ", " + LayoutName(layout));
      Font fromBdf;
      ASSERT_TRUE(fontfiles::ReadBdfFile(path, layout, fromBdf));
      pcfread::PcfRead read = ReadPcf(PcfOf(fromBdf), layout);
      ASSERT_EQ(read.status, StatusSuccess) << read.reason;
      ExpectSameModel(fromBdf, read.font);
      const fontfiles::Written viaBdf = fontfiles::WriteToBytes(fromBdf, WriteBdfFont);
      // A PCF holds the properties the BDF reader added after the source's, in order: told
      // how many were the source's, its font writes the same BDF.
      EXPECT_EQ(read.font.bitmapFont->extra->sourceProperties, -1);
      read.font.bitmapFont->extra->sourceProperties = fromBdf.bitmapFont->extra->sourceProperties;
      const fontfiles::Written viaPcf = fontfiles::WriteToBytes(read.font, WriteBdfFont);
      ASSERT_EQ(viaPcf.status, StatusSuccess) << viaPcf.reason;
      EXPECT_EQ(fontfiles::TextOf(viaPcf.bytes), fontfiles::TextOf(viaBdf.bytes));
    }
  }
}

// A hand-built font reaching what the samples do not: wide metrics (full records), an
// ink table, unencoded glyphs, attributes and an empty encoding rectangle. Its bounds,
// overlap, direction and flags are those of its glyphs, as the reader works them out.
TEST(PcfFontReader, HandBuiltFontsKeepTheirBytes) {
  using pcftest::GlyphPlan;
  const GlyphFormat layout{HighBitFirst, LowByteFirst, 4, 2};
  std::vector<uint8_t> image(static_cast<size_t>(2 * PaddedRowBytes(203, 4)));
  image[0] = 0xE0;
  image[28] = 0x40;
  std::vector<GlyphPlan> glyphs = {
      {0x141, {-200, 3, 300, 2, 0, 0x8001}, image, "wide", 1234},
      {-1, {0, 0, 5, 0, 0, 0}, {}, "empty", 99},
  };
  for (bool encoded : {true, false}) {
    if (!encoded) glyphs[0].code = -1;
    Font font = pcftest::BuildFont(layout, glyphs,
                                   {{"FOUNDRY", true, "Hand", 0}, {"NEG", false, "", -5}}, true);
    ComputeFontBounds(font);
    ComputeInkBounds(font);
    ComputeInfoFlags(font.fontInfo);
    ComputeInfoFlags(font.bitmapFont->extra->allGlyphInfo);
    const std::vector<uint8_t> bytes = PcfOf(font);
    pcfread::PcfRead read = ReadPcf(bytes, layout);
    ASSERT_EQ(read.status, StatusSuccess) << read.reason;
    EXPECT_TRUE(PcfOf(read.font) == bytes) << (encoded ? "encoded" : "nothing encoded");
    EXPECT_EQ(read.font.bitmapFont->glyphInk.size(), 2u);
    EXPECT_EQ(read.font.bitmapFont->encodingTable.size(), encoded ? 1u : 0u);
  }
}

// Our writer gives all tables one byte order; a file may give each its own.
TEST(PcfFontReader, EachTableInItsOwnByteOrder) {
  const std::string path = SampleFonts()[1];
  const GlyphFormat msb{HighBitFirst, HighByteFirst, 2, 1}, lsb{HighBitFirst, LowByteFirst, 2, 1};
  const std::vector<uint8_t> big = SamplePcf(path, msb), little = SamplePcf(path, lsb);
  ASSERT_EQ(big.size(), little.size());  // byte order changes no size or offset
  for (int parity : {0, 1}) {
    std::vector<uint8_t> mixed = big;
    const pcftest::PcfFile file = pcftest::ParsePcf(big);
    for (size_t t = 0; t < file.toc.size(); ++t) {
      if (t % 2 != static_cast<size_t>(parity)) continue;
      const PcfTocEntry& e = file.toc[t];
      const size_t end = std::min<size_t>(e.offset + e.size, big.size());
      std::copy(little.begin() + e.offset, little.begin() + static_cast<long>(end),
                mixed.begin() + e.offset);
      std::copy(little.begin() + 8 + 16 * static_cast<long>(t),
                little.begin() + 24 + 16 * static_cast<long>(t),
                mixed.begin() + 8 + 16 * static_cast<long>(t));
    }
    pcfread::PcfRead read = ReadPcf(mixed, msb);
    ASSERT_EQ(read.status, StatusSuccess) << read.reason;
    EXPECT_TRUE(PcfOf(read.font) == big) << "parity " << parity;
  }
}

// Tables a file may lack: without BDF accelerators the plain ones serve both; without
// scalable widths they follow from the advance, point size and resolution; without
// glyph names the glyphs have the empty name.
TEST(PcfFontReader, OptionalTablesMayBeMissing) {
  const std::string path = SampleFonts()[0];
  const GlyphFormat layout{};
  Font fromBdf;
  ASSERT_TRUE(fontfiles::ReadBdfFile(path, layout, fromBdf));
  const std::vector<uint8_t> bytes = PcfOf(fromBdf);
  const pcftest::PcfFile file = pcftest::ParsePcf(bytes);
  auto without = [&](uint32_t type) {
    std::vector<uint8_t> copy = bytes;
    for (size_t t = 0; t < file.toc.size(); ++t) {
      if (file.toc[t].type == type)
        copy[8 + 16 * t + 1] = 0x40;  // type 0x4000: unknown, passed over
    }
    return ReadPcf(copy, layout);
  };
  pcfread::PcfRead noBdfAccelerators = without(PcfBdfAccelerators);
  ASSERT_EQ(noBdfAccelerators.status, StatusSuccess) << noBdfAccelerators.reason;
  EXPECT_EQ(noBdfAccelerators.font.fontInfo.maxMetrics,
            fromBdf.bitmapFont->extra->allGlyphInfo.maxMetrics);

  pcfread::PcfRead noWidths = without(PcfSwidths);
  ASSERT_EQ(noWidths.status, StatusSuccess) << noWidths.reason;
  EXPECT_EQ(noWidths.font.bitmapFont->extra->scalableWidths,
            fromBdf.bitmapFont->extra->scalableWidths);

  pcfread::PcfRead noNames = without(PcfGlyphNames);
  ASSERT_EQ(noNames.status, StatusSuccess) << noNames.reason;
  const GlyphNames& unnamed = noNames.font.bitmapFont->extra->names;
  ASSERT_EQ(GlyphNameCount(unnamed), static_cast<size_t>(noNames.font.bitmapFont->glyphCount));
  for (size_t i = 0; i < GlyphNameCount(unnamed); ++i) EXPECT_EQ(GlyphName(unnamed, i), "");
  // Unnamed glyphs still make BDF text that reads back, each named by its code.
  const fontfiles::Written text = fontfiles::WriteToBytes(noNames.font, WriteBdfFont);
  ASSERT_EQ(text.status, StatusSuccess) << text.reason;
  Font reread;
  ASSERT_TRUE(fontfiles::ReadBdfBytes(text.bytes, layout, reread));
  GlyphNames& names = noNames.font.bitmapFont->extra->names;
  ASSERT_EQ(GlyphNameCount(reread.bitmapFont->extra->names), GlyphNameCount(names));
  EXPECT_EQ(GlyphName(reread.bitmapFont->extra->names, 0), "char32");  // the font starts at space
  names = reread.bitmapFont->extra->names;
  EXPECT_TRUE(PcfOf(reread) == PcfOf(noNames.font));

  pcfread::PcfRead noInk = without(PcfInkMetrics);  // the 6x12 font is a terminal font
  ASSERT_EQ(noInk.status, StatusSuccess) << noInk.reason;
  EXPECT_TRUE(noInk.font.bitmapFont->glyphInk.empty());
}

// The stream is taken as OpenFontFile hands it over: plain, gzip or compress content.
TEST(PcfFontReader, ReadsPlainGzipAndCompressedFiles) {
  testsupport::ScratchDir dir;
  const GlyphFormat layout{LowBitFirst, LowByteFirst, 8, 2};
  const std::vector<uint8_t> bytes = SamplePcf(SampleFonts()[1], layout);
  testsupport::WriteWholeFile(dir.File("f.pcf"), bytes);
  gzFile gz = gzopen(dir.File("f.pcf.gz").c_str(), "wb9");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size())),
            static_cast<int>(bytes.size()));
  ASSERT_EQ(gzclose(gz), Z_OK);
  std::vector<std::string> files = {"f.pcf", "f.pcf.gz"};
  if (testsupport::HaveProgram("compress")) {
    ASSERT_EQ(testsupport::RunCommand("compress -c '" + dir.File("f.pcf") + "' > '" +
                                      dir.File("f.pcf.Z") + "'"),
              0);
    files.push_back("f.pcf.Z");
  }
  for (const std::string& name : files) {
    FontStreamPtr stream = OpenFontFile(dir.File(name).c_str());
    ASSERT_NE(stream, nullptr) << name;
    Font font;
    Failure error;
    ASSERT_EQ(ReadPcfFont(font, *stream, layout.bitOrder, layout.byteOrder, layout.glyphPad,
                          layout.scanUnit, &error),
              StatusSuccess)
        << name << ": " << error.reason;
    EXPECT_TRUE(PcfOf(font) == bytes) << name;
  }
}

// Data that ends early, or whose gzip check fails after its last byte, is no whole file:
// the reader refuses it with the stream's reason.
TEST(PcfFontReader, RefusesAGzipFileWhoseCheckFails) {
  testsupport::ScratchDir dir;
  const std::vector<uint8_t> bytes =
      SamplePcf(SampleFonts()[1], GlyphFormat{HighBitFirst, HighByteFirst, 1, 1});
  const std::string path = dir.File("f.pcf.gz");
  gzFile gz = gzopen(path.c_str(), "wb9");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size())),
            static_cast<int>(bytes.size()));
  ASSERT_EQ(gzclose(gz), Z_OK);
  std::vector<uint8_t> packed = testsupport::ReadWholeFile(path);
  packed[packed.size() - 8] ^= 0xFF;  // the CRC of the trailer
  testsupport::WriteWholeFile(path, packed);

  FontStreamPtr stream = OpenFontFile(path.c_str());
  ASSERT_NE(stream, nullptr);
  Font font;
  Failure error;
  EXPECT_EQ(ReadPcfFont(font, *stream, HighBitFirst, HighByteFirst, 1, 1, &error), StatusFailure);
  EXPECT_EQ(error.reason, "damaged gzip data");
  EXPECT_EQ(font.bitmapFont, nullptr);
}

// Pad bytes and pixels beyond a glyph's width hold 0 in the model, whatever the file
// holds there.
TEST(PcfFontReader, PixelsBeyondTheWidthAreCleared) {
  const GlyphFormat fileLayout{LowBitFirst, LowByteFirst, 8, 4};
  std::vector<uint8_t> bytes = SamplePcf(SampleFonts()[1], fileLayout);
  const pcftest::PcfFile file = pcftest::ParsePcf(bytes);
  const PcfTocEntry& bitmaps = *file.Find(PcfBitmaps);
  const uint32_t count = file.U32(bitmaps.offset + 4, bitmaps.format);
  const uint32_t data = bitmaps.offset + 8 + 4 * count + 16;
  const uint32_t size = file.U32(bitmaps.offset + 8 + 4 * count + 12, bitmaps.format);  // pad 8
  std::fill(bytes.begin() + data, bytes.begin() + data + size, 0xFF);

  for (const GlyphFormat& layout : {GlyphFormat{HighBitFirst, HighByteFirst, 1, 1},
                                    GlyphFormat{HighBitFirst, HighByteFirst, 4, 1}}) {
    SCOPED_TRACE(LayoutName(layout));
    pcfread::PcfRead read = ReadPcf(bytes, layout);
    ASSERT_EQ(read.status, StatusSuccess) << read.reason;
    for (const Glyph& glyph : read.font.bitmapFont->glyphs) {
      const CharMetrics& m = glyph.glyphMetrics;
      const int32_t width = m.rightBearing - m.leftBearing, rows = m.ascent + m.descent;
      const int32_t rowBytes = PaddedRowBytes(width, layout.glyphPad), dataBytes = (width + 7) / 8;
      for (int32_t r = 0; r < rows && width > 0; ++r) {
        const uint8_t* row = glyph.bitmap + r * rowBytes;
        for (int32_t i = 0; i < rowBytes; ++i) {
          const uint8_t expected = i < dataBytes - 1 ? uint8_t{0xFF}
                                   : i == dataBytes - 1
                                       ? static_cast<uint8_t>(0xFF00 >> (width - 8 * i))
                                       : uint8_t{0};
          ASSERT_EQ(row[i], expected)
              << "row " << r << " byte " << i << " of a glyph " << width << " wide";
        }
      }
    }
  }
}

}  // namespace
