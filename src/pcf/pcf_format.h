#pragma once
// Layout constants of PCF files.
#include <cstddef>
#include <cstdint>

#include "font/font_model.h"

constexpr uint32_t PcfMagic = 0x70636601;  // "\1fcp", least significant byte first

// Whether the first bytes of a file's (decoded) content are the PCF magic.
inline bool IsPcfContent(const uint8_t* head, size_t n) {
  return n >= 4 && (head[0] | uint32_t{head[1]} << 8 | uint32_t{head[2]} << 16 |
                    uint32_t{head[3]} << 24) == PcfMagic;
}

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
constexpr PcfFormat PcfCompressedMetrics = 0x100;   // in the two metrics tables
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
  const int pad = LayoutChoiceIndex(GlyphPadChoices, f.glyphPad);
  const int unit = LayoutChoiceIndex(ScanUnitChoices, f.scanUnit);
  const PcfFormat padIndex = pad > 0 ? static_cast<PcfFormat>(pad) : 0;
  const PcfFormat unitIndex = unit > 0 ? static_cast<PcfFormat>(unit) : 0;
  return padIndex | (f.byteOrder == HighByteFirst ? PcfByteOrderBit : 0) |
         (f.bitOrder == HighBitFirst ? PcfBitOrderBit : 0) | (unitIndex << 4);
}
