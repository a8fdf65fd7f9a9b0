#pragma once
// Layout constants of PCF files.
#include <cstdint>

#include "font/font_model.h"

constexpr uint32_t PcfMagic = 0x70636601;

enum PcfTableType : uint32_t {
  PcfProperties = 1,
  PcfAccelerators = 2,
  PcfMetrics = 4,
  PcfBitmaps = 8,
  PcfInkMetrics = 16,
  PcfBdfEncodings = 32,
  PcfSwidths = 64,
  PcfGlyphNames = 128,
  PcfBdfAccelerators = 256,
};

using PcfFormat = uint32_t;
constexpr PcfFormat PcfDefaultFormat = 0x000;
constexpr PcfFormat PcfCompressedMetrics = 0x100;  // in the two metrics tables
constexpr PcfFormat PcfAccelWithInkBounds = 0x100;  // in the two accelerator tables
constexpr PcfFormat PcfFormatKindMask = 0xFFFFFF00;
constexpr PcfFormat PcfGlyphPadMask = 0x03;
constexpr PcfFormat PcfByteOrderBit = 0x04;
constexpr PcfFormat PcfBitOrderBit = 0x08;
constexpr PcfFormat PcfScanUnitMask = 0x30;

struct PcfTocEntry {
  uint32_t type = 0;
  PcfFormat format = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
};

constexpr uint32_t Pad4(uint32_t x) { return (x + 3) & ~3u; }

// Bits 0-7 of every format word of a file written in this layout.
inline PcfFormat PcfBaseFormat(const GlyphFormat& f) {
  PcfFormat padIndex = f.glyphPad == 2 ? 1 : f.glyphPad == 4 ? 2 : f.glyphPad == 8 ? 3 : 0;
  PcfFormat unitIndex = f.scanUnit == 2 ? 1 : f.scanUnit == 4 ? 2 : 0;
  return padIndex | (f.byteOrder == HighByteFirst ? PcfByteOrderBit : 0) |
         (f.bitOrder == HighBitFirst ? PcfBitOrderBit : 0) | (unitIndex << 4);
}
