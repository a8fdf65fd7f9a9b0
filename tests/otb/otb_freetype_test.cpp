// FreeType reads every OTB we write: each strike shows the glyphs of its BDF, code by
// code (pixels relative to the origin, and advances), with the BDF's size metrics.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "otb/otb_fonts.h"
#include "support/test_support.h"

namespace otbtest {
namespace {

using FaceHandle = std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)>;
using LibraryHandle = std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)>;

struct FreeTypeFace {
  // The library is declared before the face because members are destroyed in reverse order: the
  // face must go first, as FT_Done_FreeType also frees the faces still open and the face handle
  // would then free its own a second time.
  LibraryHandle library{nullptr, &FT_Done_FreeType};
  FaceHandle face{nullptr, &FT_Done_Face};
};

// Expects an out that holds nothing yet. Each handle gets its owner as soon as it exists, so when
// FT_New_Face fails the library is still released by out.
bool OpenFace(const std::string& path, FreeTypeFace& out) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  out.library.reset(library);
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return false;
  out.face.reset(face);
  return true;
}

class OtbFreeTypeTest : public ::testing::TestWithParam<std::string> {};

TEST_P(OtbFreeTypeTest, EveryStrikeShowsTheGlyphsOfItsBdf) {
  const OtbFont& font = PreparedOtbFont(GetParam());
  ASSERT_TRUE(font.error.empty()) << font.error;
  FreeTypeFace ft;
  ASSERT_TRUE(OpenFace(font.otbPath, ft)) << "FreeType cannot open " << font.otbPath;
  FT_Face face = ft.face.get();
  EXPECT_FALSE(FT_IS_SCALABLE(face));
  EXPECT_TRUE(FT_HAS_FIXED_SIZES(face));
  // Stops the test on a mismatch, since the loop uses one index for both FreeType's strikes and
  // font.sizes.
  ASSERT_EQ(face->num_fixed_sizes, static_cast<int>(font.sizes.size()));
  for (size_t s = 0; s < font.sizes.size(); ++s) {
    const OtbSize& size = font.sizes[s];
    SCOPED_TRACE(font.name + " strike " + std::to_string(s) + " (" + size.bdfPath + ")");
    // FreeType gives these sizes in 26.6 fixed point, so 16 pixels read as 1024.
    EXPECT_EQ(face->available_sizes[s].y_ppem, size.pixelSize * 64);
    EXPECT_EQ(face->available_sizes[s].x_ppem, size.pixelSize * 64);
    ASSERT_EQ(FT_Select_Size(face, static_cast<FT_Int>(s)), 0);
    // The strike's line metrics: FONT_ASCENT above the baseline, FONT_DESCENT below.
    EXPECT_EQ(face->size->metrics.ascender, size.ascent * 64);
    // FONT_DESCENT counts downwards as a positive number while FreeType's descender is negative
    // below the baseline: a descent of 3 must read as -192.
    EXPECT_EQ(face->size->metrics.descender, -size.descent * 64);

    client::FontView view;
    std::vector<uint32_t> missing;
    std::string error;
    ASSERT_TRUE(
        client::LoadFreeTypeStrikeView(font.otbPath, static_cast<int>(s), view, &missing, &error))
        << error;
    // Codes of other sizes that this one lacks are not drawn from another size.
    for (uint32_t code : missing) {
      EXPECT_EQ(client::FindGlyph(size.view, code), nullptr)
          << "U+" << std::hex << code << " has no image";
    }
    client::FontView present;
    for (const client::GlyphView& glyph : view) {
      if (client::FindGlyph(size.view, glyph.code) != nullptr) present.push_back(glyph);
    }
    // Each code in the view must be either in the BDF or reported missing. With 97 codes of the
    // BDF and 3 missing the view holds 100; an image for a code the BDF lacks would make it 101
    // and fail here.
    EXPECT_EQ(present.size() + missing.size(), view.size());
    EXPECT_EQ(ViewDifferences(size.view, present), "");
    // Two empty views would also agree, so the BDF must have shown a fair number of glyphs.
    EXPECT_GT(size.view.size(), 10u);
  }
}

// A cell or monospace font's strike is as wide as its cell, which FreeType derives from
// xAvgCharWidth; glyph 0 is the default character.
TEST_P(OtbFreeTypeTest, StrikeWidthAndNotdef) {
  const OtbFont& font = PreparedOtbFont(GetParam());
  ASSERT_TRUE(font.error.empty()) << font.error;
  FreeTypeFace ft;
  ASSERT_TRUE(OpenFace(font.otbPath, ft));
  FT_Face face = ft.face.get();
  const OtbSize& size = font.sizes[0];
  // all_of is true for an empty view, and the width check below would then read a first glyph that
  // does not exist.
  ASSERT_FALSE(size.view.empty());
  const bool oneWidth =
      std::all_of(size.view.begin(), size.view.end(),
                  [&](const client::GlyphView& g) { return g.advance == size.view[0].advance; });
  if (oneWidth) {
    EXPECT_EQ(face->available_sizes[0].width, size.view[0].advance)
        << "xAvgCharWidth does not give the cell width";
  }
  const std::string text = testsupport::ReadTextFile(size.bdfPath);
  // The leading newline ties the match to the start of a line; the 14 added below is the length of
  // this search text, newline and space included.
  const size_t at = text.find("\nDEFAULT_CHAR ");
  if (at == std::string::npos) return;
  // The BDF code is looked up as a Unicode code point without conversion, so the default character
  // needs the same number in both.
  const uint32_t defaultCode = static_cast<uint32_t>(std::stoul(text.substr(at + 14)));
  const client::GlyphView* expected = client::FindGlyph(size.view, defaultCode);
  ASSERT_NE(expected, nullptr);
  ASSERT_EQ(FT_Select_Size(face, 0), 0);
  ASSERT_EQ(FT_Load_Glyph(face, 0, FT_LOAD_RENDER | FT_LOAD_MONOCHROME), 0);
  EXPECT_EQ(face->glyph->advance.x, expected->advance * 64);
  int ink = 0;
  // Counts the set bits of a one-bit bitmap whose leftmost pixel is the high bit: column 10 is in
  // byte 1 of its row, shifted down by 5. Rows are pitch bytes apart, which can be more than the
  // width needs.
  for (unsigned row = 0; row < face->glyph->bitmap.rows; ++row) {
    for (unsigned col = 0; col < face->glyph->bitmap.width; ++col) {
      ink += (face->glyph->bitmap
                  .buffer[row * static_cast<unsigned>(face->glyph->bitmap.pitch) + col / 8] >>
              (7 - col % 8)) &
             1;
    }
  }
  EXPECT_EQ(ink, static_cast<int>(expected->ink.size()));
}

// FreeType's largest advance of a size is the line metrics' minOriginSB + widthMax +
// minAdvanceSB. Terminals take it for the cell width, and cairo draws a run of glyphs only
// that far (or the line height, the larger) around its first and last glyph origins.
TEST_P(OtbFreeTypeTest, MaxAdvanceIsTheLargestAndCoversEveryPixel) {
  const OtbFont& font = PreparedOtbFont(GetParam());
  ASSERT_TRUE(font.error.empty()) << font.error;
  FreeTypeFace ft;
  ASSERT_TRUE(OpenFace(font.otbPath, ft));
  FT_Face face = ft.face.get();
  ASSERT_EQ(face->num_fixed_sizes, static_cast<int>(font.sizes.size()));
  for (size_t s = 0; s < font.sizes.size(); ++s) {
    const OtbSize& size = font.sizes[s];
    SCOPED_TRACE(size.bdfPath);
    int largest = 0, reach = 0;
    for (const client::GlyphView& g : size.view) {
      largest = std::max(largest, g.advance);
      for (uint32_t p : g.ink) {
        const int x = client::PixelX(p), y = client::PixelY(p);
        reach = std::max({reach, x + 1, -x, y, 1 - y});
      }
    }
    ASSERT_EQ(FT_Select_Size(face, static_cast<FT_Int>(s)), 0);
    const long maxAdvance = face->size->metrics.max_advance / 64;
    const long height = face->size->metrics.height / 64;
    EXPECT_EQ(height, size.ascent + size.descent);
    EXPECT_GE(std::max(maxAdvance, height), reach);
    if (reach <= height) {
      EXPECT_EQ(maxAdvance, largest);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, OtbFreeTypeTest, ::testing::ValuesIn(OtbFontNames()),
                         [](const ::testing::TestParamInfo<std::string>& test) {
                           // GoogleTest builds the test name from this, so font names must be
                           // unique and made of letters, digits and underscores.
                           return test.param;
                         });

}  // namespace
}  // namespace otbtest
