// The OTB and TrueType writers over what the BDF and PCF readers accept (PCF when the
// bytes after the layout byte start with its header, else BDF). The written file must sum
// as the format says and, in the fuzz build, open in FreeType with one strike whose every
// glyph loads; a TrueType file's outlines must also draw without hinting at the strike's
// size with every pixel wholly in or out.
#ifdef NORVANE_FUZZ_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include <cstring>
#include <vector>

#include "bdf/bdf_reader.h"
#include "fuzz/targets/font_targets.h"
#include "fuzz/targets/fuzz_support.h"
#include "otb/otb_writer.h"
#include "ttf/ttf_writer.h"
#include "pcf/pcf_font_reader.h"
#include "platform/font_stream.h"

namespace {

bool ReadEither(const uint8_t* data, size_t size, Font& font) {
  const GlyphFormat layout = fuzzsupport::LayoutFromByte(data[0]);
  static const uint8_t PcfHeader[4] = {1, 'f', 'c', 'p'};
  if (size - 1 >= 4 && std::memcmp(data + 1, PcfHeader, 4) == 0) {
    PcfReadError error;
    return ReadPcfFontBytes(font, data + 1, size - 1, layout.bitOrder, layout.byteOrder,
                            layout.glyphPad, layout.scanUnit, &error) == StatusSuccess;
  }
  FontStreamPtr stream = OpenFontStreamOnMemory(data + 1, size - 1);
  fuzzsupport::Check(stream != nullptr, "memory stream");
  BdfReadError error;
  return ReadBdfFont(font, *stream, layout.bitOrder, layout.byteOrder, layout.glyphPad,
                     layout.scanUnit, &error) == StatusSuccess;
}

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void CheckFile(const std::vector<uint8_t>& file, [[maybe_unused]] bool outlines) {
  fuzzsupport::Check(file.size() >= 12 && file.size() % 4 == 0,
                     "an OTB file is whole 32-bit words");
  uint32_t sum = 0;
  for (size_t i = 0; i < file.size(); i += 4) sum += Be32(&file[i]);
  fuzzsupport::Check(sum == 0xB1B0AFBAu, "an OTB file sums to 0xB1B0AFBA");
#ifdef NORVANE_FUZZ_FREETYPE
  FT_Library library = nullptr;
  fuzzsupport::Check(FT_Init_FreeType(&library) == 0, "FreeType starts");
  FT_Face face = nullptr;
  fuzzsupport::Check(
      FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), 0, &face) == 0,
      "FreeType opens the OTB file");
  fuzzsupport::Check(face->num_fixed_sizes == 1 && FT_Select_Size(face, 0) == 0,
                     "FreeType selects its one strike");
  for (FT_Long g = 0; g < face->num_glyphs; ++g) {
    fuzzsupport::Check(
        FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_RENDER | FT_LOAD_MONOCHROME) == 0,
        "FreeType loads every glyph");
    fuzzsupport::Check(face->glyph->bitmap.rows <= 255 && face->glyph->bitmap.width <= 255,
                       "glyphs fit a strike");
  }
  if (outlines) {
    fuzzsupport::Check(FT_IS_SCALABLE(face), "a TrueType file is scalable");
    const auto ppem = static_cast<FT_UInt>((face->available_sizes[0].y_ppem + 32) >> 6);
    fuzzsupport::Check(FT_Set_Pixel_Sizes(face, 0, ppem) == 0,
                       "FreeType takes the strike's size for the outlines");
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      fuzzsupport::Check(
          FT_Load_Glyph(face, static_cast<FT_UInt>(g),
                        FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0,
          "FreeType draws every outline");
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned col = 0; col < bitmap.width; ++col) {
          const unsigned char level = bitmap.buffer[static_cast<long>(row) * bitmap.pitch + col];
          fuzzsupport::Check(level == 0 || level == 255, "every pixel wholly in or out");
        }
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
#endif
}

}  // namespace

int FuzzToOtb(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Font font;
  if (!ReadEither(data, size, font)) return 0;
  std::vector<uint8_t> file;
  Failure failure;
  const StatusCode status = BuildOtbFile({{&font, "fuzz"}}, file, &failure);
  fuzzsupport::Check(
      status == StatusSuccess || (status == StatusFailure && !failure.reason.empty()),
      "the OTB writer succeeds or says why not");
  if (status == StatusSuccess) CheckFile(file, false);
  return 0;
}

int FuzzToTtf(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Font font;
  if (!ReadEither(data, size, font)) return 0;
  std::vector<uint8_t> file;
  Failure failure;
  const StatusCode status = BuildTtfFile({{&font, "fuzz"}}, TtfWriteOptions{}, file, &failure);
  fuzzsupport::Check(
      status == StatusSuccess || (status == StatusFailure && !failure.reason.empty()),
      "the TrueType writer succeeds or says why not");
  if (status == StatusSuccess) CheckFile(file, true);
  return 0;
}
