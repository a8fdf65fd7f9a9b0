#include "sfnt/glyph_bits.h"

#include <cstring>

#include "font/glyph_geometry.h"
#include "font/glyph_transforms.h"

void AppendBitAlignedImage(const Font& font, const Glyph& glyph, std::vector<uint8_t>& out,
                           std::vector<uint8_t>& scratch) {
  const CharMetrics& m = glyph.glyphMetrics;
  const uint32_t width = static_cast<uint32_t>(m.rightBearing - m.leftBearing);
  const uint32_t height = static_cast<uint32_t>(m.ascent + m.descent);
  const size_t bytes = (size_t{width} * height + 7) / 8;
  const size_t start = out.size();
  out.resize(start + bytes, 0);
  if (glyph.bitmap == nullptr || bytes == 0) return;

  const GlyphFormat& format = font.glyphFormat;
  const size_t rowBytes = static_cast<size_t>(GlyphRowBytes(m, format.glyphPad));
  // Other layouts are brought to high bit first, in plain byte order, in a copy.
  const uint8_t* image = HighBitFirstImage(font, glyph, scratch);
  if (image == nullptr) return;
  uint8_t* target = out.data() + start;
  if (width % 8 == 0) {  // rows of whole bytes follow each other as they are
    const size_t dataBytes = width / 8;
    for (uint32_t row = 0; row < height; ++row) {
      std::memcpy(target + row * dataBytes, image + row * rowBytes, dataBytes);
    }
    return;
  }
  // Bits gather in a wide accumulator and leave it a byte at a time.
  uint64_t bits = 0;
  uint32_t held = 0;
  size_t at = 0;
  const uint32_t fullBytes = width / 8, tailBits = width % 8;
  const uint32_t tailMask = (0xFF00u >> tailBits) & 0xFFu;
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* line = image + row * rowBytes;
    for (uint32_t b = 0; b < fullBytes; ++b) {
      bits = bits << 8 | line[b];
      held += 8;
      target[at++] = static_cast<uint8_t>(bits >> (held - 8));
      held -= 8;
    }
    bits = bits << tailBits | ((line[fullBytes] & tailMask) >> (8 - tailBits));
    held += tailBits;
    if (held >= 8) {
      target[at++] = static_cast<uint8_t>(bits >> (held - 8));
      held -= 8;
    }
    bits &= (uint64_t{1} << held) - 1;
  }
  if (held > 0) target[at] = static_cast<uint8_t>(bits << (8 - held));
}
