#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

#include "client/glyph_view.h"

namespace client {
namespace {

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

}  // namespace

bool LoadFreeTypeView(const std::string& path, FontView& view, std::string* error) {
  return LoadFreeTypeStrikeView(path, 0, view, nullptr, error);
}

namespace {

using LibraryHandle = std::unique_ptr<FT_LibraryRec_, LibraryCloser>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceCloser>;

bool OpenFace(const std::string& path, LibraryHandle& library, FaceHandle& face,
              std::string* error) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) {
    if (error) *error = "FT_Init_FreeType failed";
    return false;
  }
  library.reset(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_Error e = FT_New_Face(library.get(), path.c_str(), 0, &rawFace); e != 0) {
    if (error) *error = "FreeType cannot open " + path + " (error " + std::to_string(e) + ")";
    return false;
  }
  face.reset(rawFace);
  if (face->charmap == nullptr) {
    if (error) *error = "FreeType finds no charmap in " + path;
    return false;
  }
  return true;
}

// The ink of the glyph in the slot: monochrome bits, or grey levels that must each be 0
// or 255.
bool SlotInk(FT_GlyphSlot slot, GlyphView& glyph, std::string* error) {
  const FT_Bitmap& bitmap = slot->bitmap;
  const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
  if (bitmap.rows > 0 && bitmap.width > 0 && !grey && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
    if (error) *error = "FreeType gave a glyph that is neither monochrome nor grey";
    return false;
  }
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
    for (unsigned col = 0; col < bitmap.width; ++col) {
      const bool ink = grey ? line[col] == 255 : (line[col >> 3] & (0x80 >> (col & 7))) != 0;
      if (grey && line[col] != 0 && line[col] != 255) {
        if (error) {
          *error = "grey level " + std::to_string(line[col]) + " at column " + std::to_string(col) +
                   ", row " + std::to_string(row) + " of code " + std::to_string(glyph.code);
        }
        return false;
      }
      if (ink) {
        glyph.ink.push_back(PackPixel(slot->bitmap_left + static_cast<int32_t>(col),
                                      slot->bitmap_top - static_cast<int32_t>(row)));
      }
    }
  }
  std::sort(glyph.ink.begin(), glyph.ink.end());
  return true;
}

// Every glyph of the charmap, loaded with the flags; codes that do not load go to missing
// when given.
bool LoadFaceView(FT_Face face, FT_Int32 flags, const std::string& path, FontView& view,
                  std::vector<uint32_t>* missing, std::string* error) {
  view.clear();
  FT_UInt index = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
       code = FT_Get_Next_Char(face, code, &index)) {
    if (FT_Error e = FT_Load_Glyph(face, index, flags); e != 0) {
      if (missing != nullptr) {
        missing->push_back(static_cast<uint32_t>(code));
        continue;
      }
      if (error) {
        *error = "FreeType cannot load code " + std::to_string(code) + " of " + path + " (error " +
                 std::to_string(e) + ")";
      }
      return false;
    }
    GlyphView glyph;
    glyph.code = static_cast<uint32_t>(code);
    glyph.advance = static_cast<int32_t>(face->glyph->advance.x >> 6);
    if (!SlotInk(face->glyph, glyph, error)) {
      if (error) *error += " in " + path;
      return false;
    }
    view.push_back(std::move(glyph));
  }
  std::sort(view.begin(), view.end(),
            [](const GlyphView& a, const GlyphView& b) { return a.code < b.code; });
  return true;
}

}  // namespace

bool LoadFreeTypeStrikeView(const std::string& path, int strike, FontView& view,
                            std::vector<uint32_t>* missing, std::string* error) {
  view.clear();
  LibraryHandle library;
  FaceHandle face;
  if (!OpenFace(path, library, face, error)) return false;
  if (strike >= face->num_fixed_sizes && strike > 0) {
    if (error) *error = path + " has no fixed size " + std::to_string(strike);
    return false;
  }
  if (face->num_fixed_sizes > 0 && FT_Select_Size(face.get(), strike) != 0) {
    if (error) *error = "FT_Select_Size failed on " + path;
    return false;
  }
  return LoadFaceView(face.get(), FT_LOAD_RENDER | FT_LOAD_MONOCHROME, path, view, missing, error);
}

bool LoadFreeTypeOutlineView(const std::string& path, int pixels, FontView& view,
                             std::string* error) {
  view.clear();
  LibraryHandle library;
  FaceHandle face;
  if (!OpenFace(path, library, face, error)) return false;
  if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixels)) != 0) {
    if (error) *error = "FT_Set_Pixel_Sizes failed on " + path;
    return false;
  }
  return LoadFaceView(face.get(), FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING, path,
                      view, nullptr, error);
}

bool FreeTypeUsesStrike(const std::string& path, std::string* error) {
  LibraryHandle library;
  FaceHandle face;
  if (!OpenFace(path, library, face, error)) return false;
  if (face->num_fixed_sizes == 0 || FT_Select_Size(face.get(), 0) != 0) {
    if (error) *error = path + " has no fixed size";
    return false;
  }
  FT_UInt index = 0;
  FT_Get_First_Char(face.get(), &index);
  if (FT_Load_Glyph(face.get(), index, FT_LOAD_DEFAULT) != 0) {
    if (error) *error = "FreeType cannot load the first glyph of " + path;
    return false;
  }
  return face->glyph->format == FT_GLYPH_FORMAT_BITMAP;
}

FontView EnlargedView(const FontView& view, int scale) {
  FontView out;
  for (const GlyphView& glyph : view) {
    GlyphView big{glyph.code, glyph.advance * scale, {}};
    for (uint32_t p : glyph.ink) {
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx)
          big.ink.push_back(PackPixel(PixelX(p) * scale + dx, PixelY(p) * scale - dy));
      }
    }
    std::sort(big.ink.begin(), big.ink.end());
    out.push_back(std::move(big));
  }
  return out;
}

}  // namespace client
