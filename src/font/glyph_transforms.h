#pragma once
// Bit, byte and padding transforms of glyph images.
#include <cstdint>
#include <vector>

#include "font/font_model.h"
#include "font/glyph_geometry.h"

extern const uint8_t BitReversalTable[256];

void ReverseBitsInBytes(uint8_t* bytes, int32_t count);
// Only whole groups are swapped; the bytes of a last, incomplete group stay as they are.
void SwapBytePairs(uint8_t* bytes, int32_t count);
void SwapByteQuads(uint8_t* bytes, int32_t count);

// Copies the source glyph's pixels into the target glyph's image (storage and metrics
// already set), both in the font's glyphFormat, before any scan-unit reordering.
void ReframeGlyphBitmap(const Font& font, const Glyph& source, Glyph& target);

// The last step of laying out an image: when bit order and byte order differ, reverse
// the bytes of every scan-unit group, counted from the image's first byte.
void ApplyScanUnitOrder(uint8_t* bytes, int32_t count, const GlyphFormat& format);
// The same over every glyph image of a font.
void ApplyScanUnitOrder(Font& font);

// The glyph's image with the leftmost pixel of each byte in its high bit and the bytes in
// plain order, rows padded as the font pads them: the image itself when the font's layout
// is that already, else a copy in scratch. Null when the glyph has no image bytes.
const uint8_t* HighBitFirstImage(const Font& font, const Glyph& glyph,
                                 std::vector<uint8_t>& scratch);
