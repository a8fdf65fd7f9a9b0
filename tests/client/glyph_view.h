#pragma once
// What a client shows of a font: per character code its advance and the pixels it
// inks, relative to the glyph origin. Boxes are left out on purpose: two readings of
// the same font may frame a glyph differently and still draw the same.
#include <cstdint>
#include <string>
#include <vector>

namespace client {

struct GlyphView {
  uint32_t code = 0;
  int32_t advance = 0;
  // Ink pixels, sorted; each packs x (pixels right of the origin) and y (rows above
  // the baseline, the top edge of the pixel) as PackPixel does.
  std::vector<uint32_t> ink;
};

// Glyphs in ascending code order.
using FontView = std::vector<GlyphView>;

inline uint32_t PackPixel(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(y + 0x8000)) << 16) |
         static_cast<uint16_t>(x + 0x8000);
}
inline int32_t PixelX(uint32_t p) { return static_cast<int32_t>(p & 0xFFFF) - 0x8000; }
inline int32_t PixelY(uint32_t p) { return static_cast<int32_t>(p >> 16) - 0x8000; }

// The glyphs FreeType shows through the face's charmap (each rendered monochrome).
bool LoadFreeTypeView(const std::string& path, FontView& view, std::string* error);
// The same at one of the face's fixed sizes; codes whose glyph that size lacks go to
// missing (when given) instead of failing the load.
bool LoadFreeTypeStrikeView(const std::string& path, int strike, FontView& view,
                            std::vector<uint32_t>* missing, std::string* error);

// The glyphs FreeType draws from the face's outlines at pixels per em: no bitmaps, no
// hinting, antialiased. A pixel counts as ink at 255 and as none at 0; any other value
// fails the load (the outlines then do not lie on whole pixels), with the glyph named.
bool LoadFreeTypeOutlineView(const std::string& path, int pixels, FontView& view,
                             std::string* error);
// Whether FreeType takes the glyphs at the face's first fixed size from its bitmaps
// rather than its outlines, when it may use either.
bool FreeTypeUsesStrike(const std::string& path, std::string* error);

// A view drawn scale times larger: each pixel a square of scale x scale, each advance
// scale times as far.
FontView EnlargedView(const FontView& view, int scale);

// The encoded glyphs of a BDF text, from DWIDTH, BBX and BITMAP; unencoded ones are left out.
bool ParseBdfView(const std::string& text, FontView& view, std::string* error);

// Descriptions of the differences between what is expected and what a reader showed,
// at most limit of them; *count gets the number of differing codes.
std::vector<std::string> CompareViews(const FontView& expected, const FontView& actual,
                                      size_t limit, size_t* count);

// The glyph of a code, or null.
const GlyphView* FindGlyph(const FontView& view, uint32_t code);

}  // namespace client
