#include "font/glyph_transforms.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Going through memcpy allows any alignment, which matters because glyph images are plain byte
// arrays.
inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

// Mask of the pixels at positions first..last-1 (0..8) inside one byte.
inline uint8_t PixelRangeMask(int first, int last, bool highBitFirst) {
  // Pixels 2 to 4 (first 2, last 5) give 0x1F & ~0x03 = 0x1C, or 0x38 with the high bit first. The
  // shift is done in unsigned, so last = 8 gives the full 0xFF.
  const unsigned span = ((1u << last) - 1u) & ~((1u << first) - 1u);  // LowBitFirst layout
  return highBitFirst ? BitReversalTable[span] : static_cast<uint8_t>(span);
}

// The eight pixels of a row starting at pixel q (which may lie outside the row), placed
// at positions 0..7 of a byte in the row's bit order; pixels outside the row are 0.
inline uint8_t PixelWindow(const uint8_t* row, int32_t rowBytes, int32_t q, bool highBitFirst) {
  const int32_t index = q >> 3;  // floor, also for negative q
  const int shift = q & 7;
  // A byte outside the row reads as zero, so the window may hang over either end. For q = -3 the
  // index is -1 and the shift 5: b0 is 0, and row pixels 0 to 4 land at positions 3 to 7.
  const unsigned b0 = (index >= 0 && index < rowBytes) ? row[index] : 0u;
  const unsigned b1 = (index + 1 >= 0 && index + 1 < rowBytes) ? row[index + 1] : 0u;
  // With the high bit first the earlier byte goes on top and the shift pushes out the pixels
  // before q; with the low bit first the later byte goes on top and they drop off the bottom.
  if (highBitFirst) return static_cast<uint8_t>(((b0 << 8) | b1) << shift >> 8);
  return static_cast<uint8_t>(((b1 << 8) | b0) >> shift);
}

}  // namespace

// Entry i is i with its eight bits mirrored, so 0x01 gives 0x80 and 0x06 gives 0x60. Looking a
// value up twice gives it back, so one table converts in both directions.
const uint8_t BitReversalTable[256] = {
    0x00, 0x80, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0, 0x10, 0x90, 0x50, 0xD0, 0x30, 0xB0, 0x70, 0xF0,
    0x08, 0x88, 0x48, 0xC8, 0x28, 0xA8, 0x68, 0xE8, 0x18, 0x98, 0x58, 0xD8, 0x38, 0xB8, 0x78, 0xF8,
    0x04, 0x84, 0x44, 0xC4, 0x24, 0xA4, 0x64, 0xE4, 0x14, 0x94, 0x54, 0xD4, 0x34, 0xB4, 0x74, 0xF4,
    0x0C, 0x8C, 0x4C, 0xCC, 0x2C, 0xAC, 0x6C, 0xEC, 0x1C, 0x9C, 0x5C, 0xDC, 0x3C, 0xBC, 0x7C, 0xFC,
    0x02, 0x82, 0x42, 0xC2, 0x22, 0xA2, 0x62, 0xE2, 0x12, 0x92, 0x52, 0xD2, 0x32, 0xB2, 0x72, 0xF2,
    0x0A, 0x8A, 0x4A, 0xCA, 0x2A, 0xAA, 0x6A, 0xEA, 0x1A, 0x9A, 0x5A, 0xDA, 0x3A, 0xBA, 0x7A, 0xFA,
    0x06, 0x86, 0x46, 0xC6, 0x26, 0xA6, 0x66, 0xE6, 0x16, 0x96, 0x56, 0xD6, 0x36, 0xB6, 0x76, 0xF6,
    0x0E, 0x8E, 0x4E, 0xCE, 0x2E, 0xAE, 0x6E, 0xEE, 0x1E, 0x9E, 0x5E, 0xDE, 0x3E, 0xBE, 0x7E, 0xFE,
    0x01, 0x81, 0x41, 0xC1, 0x21, 0xA1, 0x61, 0xE1, 0x11, 0x91, 0x51, 0xD1, 0x31, 0xB1, 0x71, 0xF1,
    0x09, 0x89, 0x49, 0xC9, 0x29, 0xA9, 0x69, 0xE9, 0x19, 0x99, 0x59, 0xD9, 0x39, 0xB9, 0x79, 0xF9,
    0x05, 0x85, 0x45, 0xC5, 0x25, 0xA5, 0x65, 0xE5, 0x15, 0x95, 0x55, 0xD5, 0x35, 0xB5, 0x75, 0xF5,
    0x0D, 0x8D, 0x4D, 0xCD, 0x2D, 0xAD, 0x6D, 0xED, 0x1D, 0x9D, 0x5D, 0xDD, 0x3D, 0xBD, 0x7D, 0xFD,
    0x03, 0x83, 0x43, 0xC3, 0x23, 0xA3, 0x63, 0xE3, 0x13, 0x93, 0x53, 0xD3, 0x33, 0xB3, 0x73, 0xF3,
    0x0B, 0x8B, 0x4B, 0xCB, 0x2B, 0xAB, 0x6B, 0xEB, 0x1B, 0x9B, 0x5B, 0xDB, 0x3B, 0xBB, 0x7B, 0xFB,
    0x07, 0x87, 0x47, 0xC7, 0x27, 0xA7, 0x67, 0xE7, 0x17, 0x97, 0x57, 0xD7, 0x37, 0xB7, 0x77, 0xF7,
    0x0F, 0x8F, 0x4F, 0xCF, 0x2F, 0xAF, 0x6F, 0xEF, 0x1F, 0x9F, 0x5F, 0xDF, 0x3F, 0xBF, 0x7F, 0xFF,
};

void ReverseBitsInBytes(uint8_t* bytes, int32_t count) {
  if (count <= 0) return;
  int32_t i = 0;
  // Eight bytes at a time: swap the nibbles, then the bit pairs, then the single bits.
  for (; i + 8 <= count; i += 8) {
    uint64_t v = Load64(bytes + i);
    // Bits never leave their byte, so the result does not depend on the machine's byte order. For
    // 0x01 the steps give 0x10, 0x40 and 0x80.
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((v & 0x0F0F0F0F0F0F0F0FULL) << 4);
    v = ((v >> 2) & 0x3333333333333333ULL) | ((v & 0x3333333333333333ULL) << 2);
    v = ((v >> 1) & 0x5555555555555555ULL) | ((v & 0x5555555555555555ULL) << 1);
    Store64(bytes + i, v);
  }
  for (; i < count; ++i) bytes[i] = BitReversalTable[bytes[i]];
}

void SwapBytePairs(uint8_t* bytes, int32_t count) {
  if (count <= 0) return;
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint64_t v = Load64(bytes + i);
    // Exchanges neighbouring bytes, which comes out the same on little-endian and big-endian
    // machines.
    Store64(bytes + i, ((v >> 8) & 0x00FF00FF00FF00FFULL) | ((v & 0x00FF00FF00FF00FFULL) << 8));
  }
  // Of 11 bytes, the first 8 go through the word, bytes 8 and 9 are swapped here, and byte 10
  // stays.
  for (; i + 2 <= count; i += 2) {
    const uint8_t t = bytes[i];
    bytes[i] = bytes[i + 1];
    bytes[i + 1] = t;
  }
}

void SwapByteQuads(uint8_t* bytes, int32_t count) {
  if (count <= 0) return;
  int32_t i = 0;
  // Reversing all eight bytes and exchanging the halves reverses each group of four.
  for (; i + 8 <= count; i += 8) {
    // Bytes 0 1 2 3 4 5 6 7 become 7 6 5 4 3 2 1 0, and after the halves change places 3 2 1 0 7 6
    // 5 4.
    const uint64_t v = __builtin_bswap64(Load64(bytes + i));
    Store64(bytes + i, (v << 32) | (v >> 32));
  }
  // At most one whole group is left here: of 14 bytes, 8 to 11 are reversed and 12 and 13 stay.
  for (; i + 4 <= count; i += 4) {
    uint8_t* g = bytes + i;
    uint8_t t = g[0];
    g[0] = g[3];
    g[3] = t;
    t = g[1];
    g[1] = g[2];
    g[2] = t;
  }
}

// The two glyphs must not share an image, because the target is cleared before the source is read.
// Target pixels outside the source's box stay 0, and source pixels outside the target's box are
// dropped.
void ReframeGlyphBitmap(const Font& font, const Glyph& source, Glyph& target) {
  const int pad = font.glyphFormat.glyphPad;
  const bool highBitFirst = font.glyphFormat.bitOrder == HighBitFirst;
  const CharMetrics& s = source.glyphMetrics;
  const CharMetrics& t = target.glyphMetrics;
  const int32_t sourceRowBytes = GlyphRowBytes(s, pad);
  const int32_t targetRowBytes = GlyphRowBytes(t, pad);

  if (!target.bitmap) return;
  const int64_t targetBytes = GlyphImageBytes(t, pad);
  if (targetBytes <= 0) return;
  std::memset(target.bitmap, 0, static_cast<size_t>(targetBytes));
  if (!source.bitmap || GlyphImageBytes(s, pad) <= 0) return;

  // The overlap of the two boxes; y grows downward from the baseline.
  const int32_t top = std::max(-int32_t{s.ascent}, -int32_t{t.ascent});
  const int32_t bottom = std::min(int32_t{s.descent}, int32_t{t.descent});
  const int32_t left = std::max(s.leftBearing, t.leftBearing);
  const int32_t right = std::min(s.rightBearing, t.rightBearing);
  // Boxes that do not meet leave the target blank, already cleared above.
  if (top >= bottom || left >= right) return;

  // Target pixels left - t.leftBearing .. right - t.leftBearing - 1 take the source pixels
  // shifted by delta; each target byte is filled from an eight-pixel source window.
  const int32_t targetFirst = left - t.leftBearing;
  const int32_t targetEnd = right - t.leftBearing;
  // Target pixel p shows source pixel p + delta. With a source box of 0 to 8 and a target box of
  // -2 to 8, delta is -2, targetFirst 2 and targetEnd 10: byte 0 reads the window at -2 and byte 1
  // the window at 6.
  const int32_t delta = int32_t{t.leftBearing} - s.leftBearing;
  const int32_t firstByte = targetFirst >> 3;
  const int32_t lastByte = (targetEnd - 1) >> 3;
  // Rows can then be copied whole, which also carries over whatever bits the source holds right of
  // its width; the windowed path masks those out.
  const bool sameBox = s == t && sourceRowBytes == targetRowBytes;

  for (int32_t y = top; y < bottom; ++y) {
    // Row 0 of an image lies at y = -ascent, so adding each glyph's own ascent turns the shared y
    // into its row number.
    const uint8_t* sourceRow = source.bitmap + int64_t{s.ascent + y} * sourceRowBytes;
    uint8_t* targetRow = target.bitmap + int64_t{t.ascent + y} * targetRowBytes;
    if (sameBox) {
      std::memcpy(targetRow, sourceRow, static_cast<size_t>(targetRowBytes));
      continue;
    }
    for (int32_t j = firstByte; j <= lastByte; ++j) {
      // Only the first and last byte can be partly covered. In the example above, byte 0 takes
      // positions 2 to 7 and byte 1 positions 0 and 1.
      const int first = static_cast<int>(std::max(targetFirst - 8 * j, 0));
      const int last = static_cast<int>(std::min(targetEnd - 8 * j, 8));
      const uint8_t window = PixelWindow(sourceRow, sourceRowBytes, 8 * j + delta, highBitFirst);
      // The mask is needed because PixelWindow knows only the row's bytes, not its width, and
      // would let in pad bits or pixels beyond the overlap.
      targetRow[j] =
          static_cast<uint8_t>(targetRow[j] | (window & PixelRangeMask(first, last, highBitFirst)));
    }
  }
}

// Running it again restores the former order, so callers use it both to undo and to apply the
// layout. Scan units other than 2 and 4 change nothing.
void ApplyScanUnitOrder(uint8_t* bytes, int32_t count, const GlyphFormat& format) {
  if (format.bitOrder == format.byteOrder) return;
  if (format.scanUnit == 2) {
    SwapBytePairs(bytes, count);
  } else if (format.scanUnit == 4) {
    SwapByteQuads(bytes, count);
  }
}

// Nothing in the font records that this was done, and a second call would undo the first, so run
// it once per layout.
void ApplyScanUnitOrder(Font& font) {
  const GlyphFormat& format = font.glyphFormat;
  if (format.bitOrder == format.byteOrder || (format.scanUnit != 2 && format.scanUnit != 4)) return;
  if (!font.bitmapFont) return;
  for (Glyph& glyph : font.bitmapFont->glyphs) {
    if (!glyph.bitmap) continue;
    // The whole image is one run of bytes, pads included, so a group may take in the end of one
    // row and the start of the next.
    const int64_t count = GlyphImageBytes(glyph.glyphMetrics, format.glyphPad);
    if (count <= 0 || count > INT32_MAX) continue;
    ApplyScanUnitOrder(glyph.bitmap, static_cast<int32_t>(count), format);
  }
}

const uint8_t* HighBitFirstImage(const Font& font, const Glyph& glyph,
                                 std::vector<uint8_t>& scratch) {
  const GlyphFormat& format = font.glyphFormat;
  const int64_t stored = GlyphImageBytes(glyph.glyphMetrics, format.glyphPad);
  if (glyph.bitmap == nullptr || stored <= 0 || stored > INT32_MAX) return nullptr;
  const bool reordered =
      format.bitOrder != format.byteOrder && (format.scanUnit == 2 || format.scanUnit == 4);
  if (format.bitOrder == HighBitFirst && !reordered) return glyph.bitmap;
  scratch.assign(glyph.bitmap, glyph.bitmap + stored);
  const int32_t count = static_cast<int32_t>(stored);
  ApplyScanUnitOrder(scratch.data(), count, format);  // its own inverse
  if (format.bitOrder == LowBitFirst) ReverseBitsInBytes(scratch.data(), count);
  return scratch.data();
}
