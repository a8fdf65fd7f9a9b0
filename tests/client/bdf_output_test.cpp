// BDF written by our writer, read by FreeType: the same glyphs, codes, advances and
// properties as the BDF it came from, also when the font came through a PCF file.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <gtest/gtest.h>

#include <memory>

#include "client/client_fonts.h"
#include "client/glyph_view.h"
#include "bdf/bdf_reader.h"
#include "bdf/bdf_writer.h"
#include "pcf/pcf_font_reader.h"
#include "pcf/pcf_writer.h"
#include "support/test_support.h"

namespace client {
namespace {

// Empty when FreeType reports every property the font's source held (and the cell) with its
// value; those its reader added are not written.
std::string CompareProperties(const Font& font, const std::string& path) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return "FT_Init_FreeType failed";
  std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> library(rawLibrary,
                                                                       &FT_Done_FreeType);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), path.c_str(), 0, &rawFace) != 0)
    return "FreeType cannot open " + path;
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> face(rawFace, &FT_Done_Face);

  std::string report;
  auto expectInteger = [&](const char* name, int32_t value) {
    BDF_PropertyRec p;
    if (FT_Get_BDF_Property(face.get(), name, &p) != 0) {
      report += std::string(name) + " missing; ";
    } else if (p.type == BDF_PROPERTY_TYPE_ATOM) {
      // FreeType keeps properties it does not know as text.
      if (p.u.atom == nullptr || std::to_string(value) != p.u.atom)
        report += std::string(name) + " differs; ";
    } else if (p.type == BDF_PROPERTY_TYPE_INTEGER
                   ? p.u.integer != value
                   : p.u.cardinal != static_cast<FT_UInt32>(value)) {
      report += std::string(name) + " differs; ";
    }
  };
  const FontInfo& info = font.fontInfo;
  const int32_t source = font.bitmapFont->extra->sourceProperties;
  for (int32_t i = 0; i < (source >= 0 ? source : info.propertyCount); ++i) {
    const FontProperty& property = info.properties[static_cast<size_t>(i)];
    const char* name = AtomName(property.nameAtom);
    if (info.propertyIsString[static_cast<size_t>(i)] == 0) {
      expectInteger(name, property.value);
      continue;
    }
    BDF_PropertyRec p;
    const char* value = AtomName(static_cast<Atom>(property.value));
    // FreeType gives an empty string value as no atom at all.
    if (FT_Get_BDF_Property(face.get(), name, &p) != 0 || p.type != BDF_PROPERTY_TYPE_ATOM ||
        std::string(p.u.atom != nullptr ? p.u.atom : "") != value) {
      report += std::string(name) + " differs; ";
    }
  }
  expectInteger("FONT_ASCENT", info.cellAscent);
  expectInteger("FONT_DESCENT", info.cellDescent);
  return report;
}

class BdfOutputTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The source BDF of the font; empty with a failure recorded when it cannot be made.
  std::string SourceBdf() {
    const std::string& name = GetParam();
    for (const SampleFont& sample : SampleFonts()) {
      if (sample.name == name) return sample.bdfPath;
    }
    std::string path, error;
    if (!BuildClientBdf(*FindClientFont(name), scratch_.path(), path, &error)) {
      ADD_FAILURE() << error;
      return {};
    }
    return path;
  }
  // The source BDF and what FreeType shows of it; false with a failure recorded.
  bool Prepare() {
    source_ = SourceBdf();
    std::string error;
    if (source_.empty() || !LoadFreeTypeView(source_, expected_, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    EXPECT_GT(expected_.size(), 10u);
    return true;
  }
  testsupport::ScratchDir scratch_;
  std::string source_;
  FontView expected_;
};

// Reads a BDF or a PCF file in the layout; false with the reason in error.
bool ReadFont(const std::string& path, const GlyphFormat& f, Font& font, std::string& error,
              bool pcf = false) {
  FontStreamPtr stream = OpenFontFile(path.c_str());
  Failure bdfError;
  Failure pcfError;
  const StatusCode status =
      !stream ? StatusBadFile
      : pcf
          ? ReadPcfFont(font, *stream, f.bitOrder, f.byteOrder, f.glyphPad, f.scanUnit, &pcfError)
          : ReadBdfFont(font, *stream, f.bitOrder, f.byteOrder, f.glyphPad, f.scanUnit, &bdfError);
  if (status != StatusSuccess)
    error = "cannot read " + path + ": " + bdfError.reason + pcfError.reason;
  return status == StatusSuccess;
}

// Writes the font with WriteBdfFont or WritePcfFont; false with the reason in error.
template <typename Writer>
bool WriteFont(Writer writer, const Font& font, const std::string& path, std::string& error) {
  FontStreamPtr out = CreateFontFile(path.c_str());
  Failure failure;
  if (!out || writer(font, *out, &failure) != StatusSuccess || CloseFontFile(std::move(out)) != 0) {
    error = "cannot write " + path + ": " + failure.reason;
    return false;
  }
  return true;
}

// Writes the font as BDF and expects FreeType to show the expected glyphs and the font's
// properties in it.
void ExpectFreeTypeShowsAsBdf(const FontView& expected, const Font& font, const std::string& path) {
  std::string error;
  ASSERT_TRUE(WriteFont(WriteBdfFont, font, path, error)) << error;
  FontView actual;
  ASSERT_TRUE(LoadFreeTypeView(path, actual, &error)) << error;
  size_t count = 0;
  std::vector<std::string> report = CompareViews(expected, actual, 6, &count);
  EXPECT_EQ(count, 0u) << report.front();
  EXPECT_EQ(CompareProperties(font, path), "");
}

TEST_P(BdfOutputTest, FreeTypeReadsTheWrittenBdfLikeItsSource) {
  ASSERT_TRUE(Prepare());
  std::string error;

  // Held in a layout far from BDF's own, so that the writer must undo every step.
  Font font;
  ASSERT_TRUE(ReadFont(source_, GlyphFormat{LowBitFirst, HighByteFirst, 8, 4}, font, error))
      << error;
  ExpectFreeTypeShowsAsBdf(expected_, font, scratch_.File("written.bdf"));
}

// A real font converted to PCF, read back by our PCF reader into another layout: written
// as PCF it is the file a straight conversion to that layout gives, and written as BDF
// FreeType shows the glyphs of the source.
TEST_P(BdfOutputTest, PcfReLaidAndWrittenAsBdfShowsTheSourceGlyphs) {
  ASSERT_TRUE(Prepare());
  std::string error;
  const GlyphFormat pairs[][2] = {
      {{HighBitFirst, HighByteFirst, 1, 1}, {LowBitFirst, LowByteFirst, 4, 2}},
      {{LowBitFirst, HighByteFirst, 8, 4}, {HighBitFirst, LowByteFirst, 2, 4}}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(LayoutName(pair[0]) + " to " + LayoutName(pair[1]));
    std::vector<uint8_t> direct[2];
    for (int k = 0; k < 2; ++k) {
      Font font;
      const std::string path = scratch_.File("direct" + std::to_string(k) + ".pcf");
      ASSERT_TRUE(ReadFont(source_, pair[k], font, error)) << error;
      ASSERT_TRUE(WriteFont(WritePcfFont, font, path, error)) << error;
      direct[k] = testsupport::ReadWholeFile(path);
    }
    Font relaid;
    ASSERT_TRUE(ReadFont(scratch_.File("direct0.pcf"), pair[1], relaid, error, true)) << error;
    ASSERT_TRUE(WriteFont(WritePcfFont, relaid, scratch_.File("relaid.pcf"), error)) << error;
    EXPECT_TRUE(testsupport::ReadWholeFile(scratch_.File("relaid.pcf")) == direct[1]);
    ExpectFreeTypeShowsAsBdf(expected_, relaid, scratch_.File("from-pcf.bdf"));
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, BdfOutputTest, ::testing::ValuesIn(AllFontNames()),
                         [](const ::testing::TestParamInfo<std::string>& test) {
                           return test.param;
                         });

}  // namespace
}  // namespace client
