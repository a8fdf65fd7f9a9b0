// The OTB file check: the checksum, then FreeType's reading of every glyph of every strike;
// for a TrueType file its outlines too.
#ifdef NORVANE_FUZZ_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/written_checks.h"

namespace fuzzsupport {

namespace {

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

#ifdef NORVANE_FUZZ_FREETYPE
// FreeType over the file in memory; the face is done with the library.
FT_Face OpenFace(const std::vector<uint8_t>& file, FT_Library& library) {
  library = nullptr;
  Check(FT_Init_FreeType(&library) == 0, "FreeType starts");
  FT_Face face = nullptr;
  Check(FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), 0, &face) == 0,
        "FreeType opens the file");
  return face;
}

int64_t BitmapInk(const FT_Bitmap& b) {
  int64_t ink = 0;
  for (unsigned r = 0; r < b.rows; ++r) {
    const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(r) * b.pitch;
    for (unsigned c = 0; c < b.width; ++c) ink += (row[c / 8] >> (7 - c % 8)) & 1;
  }
  return ink;
}
#endif

}  // namespace

std::vector<std::vector<int64_t>> CheckOtbFile(const std::vector<uint8_t>& file, int strikes) {
  Check(file.size() >= 12 && file.size() % 4 == 0, "an OTB file is whole 32-bit words");
  uint32_t sum = 0;
  for (size_t i = 0; i < file.size(); i += 4) sum += Be32(&file[i]);
  Check(sum == 0xB1B0AFBAu, "an OTB file sums to 0xB1B0AFBA");
  std::vector<std::vector<int64_t>> inks;
#ifdef NORVANE_FUZZ_FREETYPE
  FT_Library library = nullptr;
  FT_Face face = OpenFace(file, library);
  Check(face->num_fixed_sizes == strikes, "FreeType finds every strike");
  for (int s = 0; s < strikes; ++s) {
    Check(s == 0 || face->available_sizes[s - 1].y_ppem < face->available_sizes[s].y_ppem,
          "the strikes come in ascending size");
    Check(FT_Select_Size(face, s) == 0, "FreeType selects each strike");
    std::vector<int64_t>& ink = inks.emplace_back();
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      Check(FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_RENDER | FT_LOAD_MONOCHROME) == 0,
            "FreeType loads every glyph");
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      Check(bitmap.rows <= 255 && bitmap.width <= 255, "glyphs fit a strike");
      ink.push_back(BitmapInk(bitmap));
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
#else
  (void)strikes;
#endif
  return inks;
}

void CheckTtfFile(const std::vector<uint8_t>& file) {
  const std::vector<std::vector<int64_t>> strikeInk = CheckOtbFile(file, 1);
#ifdef NORVANE_FUZZ_FREETYPE
  FT_Library library = nullptr;
  FT_Face face = OpenFace(file, library);
  Check(FT_IS_SCALABLE(face), "a TrueType file is scalable");
  const auto ppem = static_cast<FT_UInt>((face->available_sizes[0].y_ppem + 32) >> 6);
  Check(FT_Set_Pixel_Sizes(face, 0, ppem) == 0, "FreeType takes the strike's size");
  for (FT_Long g = 0; g < face->num_glyphs; ++g) {
    Check(FT_Load_Glyph(face, static_cast<FT_UInt>(g),
                        FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0,
          "FreeType draws every outline");
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    int64_t ink = 0;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
      for (unsigned c = 0; c < bitmap.width; ++c) {
        Check(row[c] == 0 || row[c] == 255, "every pixel wholly in or out");
        ink += row[c] == 255 ? 1 : 0;
      }
    }
    Check(ink == strikeInk[0][static_cast<size_t>(g)], "the outline has the strike's ink");
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
#else
  (void)strikeInk;
#endif
}

}  // namespace fuzzsupport
