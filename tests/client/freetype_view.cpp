/*
 * Turns a font file into a FontView by rendering, in monochrome, each character that the face's
 * charmap reaches and recording its advance and inked pixels relative to the origin.
 * LoadFreeTypeView runs the strike loader with strike 0 and no missing list, so one glyph that
 * won't load fails the whole call. Library and face last for a single call, while the view keeps
 * its own pixel lists.
 */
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

bool LoadFreeTypeStrikeView(const std::string& path, int strike, FontView& view,
                            std::vector<uint32_t>* missing, std::string* error) {
  view.clear();
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) {
    if (error) *error = "FT_Init_FreeType failed";
    return false;
  }
  // Declared before the face so that it is destroyed after it; FT_Done_Face must not run on a
  // library already shut down.
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_Error e = FT_New_Face(library.get(), path.c_str(), 0, &rawFace); e != 0) {
    if (error) *error = "FreeType cannot open " + path + " (error " + std::to_string(e) + ")";
    return false;
  }
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
  // Strike 0 passes even for a face without fixed sizes, and the selection below is then skipped.
  if (strike >= face->num_fixed_sizes && strike > 0) {
    if (error) *error = path + " has no fixed size " + std::to_string(strike);
    return false;
  }
  if (face->num_fixed_sizes > 0 && FT_Select_Size(face.get(), strike) != 0) {
    if (error) *error = "FT_Select_Size failed on " + path;
    return false;
  }
  if (face->charmap == nullptr) {
    if (error) *error = "FreeType finds no charmap in " + path;
    return false;
  }

  FT_UInt index = 0;
  // FreeType sets index to 0 when the charmap has no further character, which ends the walk.
  for (FT_ULong code = FT_Get_First_Char(face.get(), &index); index != 0;
       code = FT_Get_Next_Char(face.get(), code, &index)) {
    if (FT_Error e = FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME);
        e != 0) {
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
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank glyph such as a space has no pixels, so its pixel mode doesn't matter.
    if (bitmap.rows > 0 && bitmap.width > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
      if (error) *error = "FreeType gave a glyph that is not monochrome in " + path;
      return false;
    }
    GlyphView glyph;
    glyph.code = static_cast<uint32_t>(code);
    // Advances are 26.6 fixed point: 640 becomes 10 pixels.
    glyph.advance = static_cast<int32_t>(slot->advance.x >> 6);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      // The cast keeps the product signed, since pitch may be negative.
      const unsigned char* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
      for (unsigned col = 0; col < bitmap.width; ++col) {
        // The leftmost pixel is the highest bit: col 10 tests byte 1 with mask 0x20.
        if (line[col >> 3] & (0x80 >> (col & 7))) {
          glyph.ink.push_back(PackPixel(slot->bitmap_left + static_cast<int32_t>(col),
                                        slot->bitmap_top - static_cast<int32_t>(row)));
        }
      }
    }
    // Rows were read from the top down, but packed pixels sort by y first, lowest row first.
    std::sort(glyph.ink.begin(), glyph.ink.end());
    view.push_back(std::move(glyph));
  }
  std::sort(view.begin(), view.end(),
            [](const GlyphView& a, const GlyphView& b) { return a.code < b.code; });
  return true;
}

}  // namespace client
