#pragma once
// Reading PCF tables: the format word, which sets the fields' byte order, and the two
// metrics records.
#include <cstdint>

#include "bytes/byte_reader.h"
#include "font/font_model.h"
#include "pcf/pcf_format.h"

// The PCF code reads through the general byte reader under names of its own.
using PcfCursor = ByteReader;
constexpr uint64_t PcfNoLimit = ByteNoLimit;
inline constexpr auto& PcfCursorOnStream = ByteReaderOnStream;
inline constexpr auto& PcfCursorOnBytes = ByteReaderOnBytes;
inline constexpr auto& PcfReadEnd = ByteReadEnd;
inline constexpr auto& PcfRoomFor = ByteRoomFor;
inline constexpr auto& PcfGetByte = ByteGetByte;
inline constexpr auto& PcfGetBytes = ByteGetBytes;
inline constexpr auto& PcfGetLsb32 = ByteGetLsb32;
inline constexpr auto& PcfGet32 = ByteGet32;
inline constexpr auto& PcfGet16 = ByteGet16;
inline constexpr auto& PcfSkip = ByteSkip;
inline constexpr auto& PcfGoTo = ByteGoTo;
inline constexpr auto& PcfGetBlock = ByteGetBlock;
inline constexpr auto& PcfPoolText = BytePoolText;

// Fields after a format word are in the byte order of its bit 2.
inline void PcfUseFormat(PcfCursor& c, PcfFormat format) {
  c.msbFirst = (format & PcfByteOrderBit) != 0;
}

// The format word that begins every table: always least significant byte first, and it
// sets the byte order of the fields after it.
inline bool PcfGetFormat(PcfCursor& c, PcfFormat& format) {
  if (!PcfGetLsb32(c, format)) return false;
  PcfUseFormat(c, format);
  return true;
}

// A 12-byte metrics record; the signed fields take the 16-bit patterns as read.
inline bool PcfGetMetrics(PcfCursor& c, CharMetrics& m) {
  uint16_t v[6];
  for (uint16_t& field : v) {
    if (!PcfGet16(c, field)) return false;
  }
  m.leftBearing = static_cast<int16_t>(v[0]);
  m.rightBearing = static_cast<int16_t>(v[1]);
  m.advance = static_cast<int16_t>(v[2]);
  m.ascent = static_cast<int16_t>(v[3]);
  m.descent = static_cast<int16_t>(v[4]);
  m.attributes = v[5];
  return true;
}

// A 5-byte metrics record: each field + 128 in one byte, no attributes.
inline bool PcfGetCompressedMetrics(PcfCursor& c, CharMetrics& m) {
  uint8_t b[5];
  if (!PcfGetBytes(c, b, 5)) return false;
  m.leftBearing = static_cast<int16_t>(b[0] - 128);
  m.rightBearing = static_cast<int16_t>(b[1] - 128);
  m.advance = static_cast<int16_t>(b[2] - 128);
  m.ascent = static_cast<int16_t>(b[3] - 128);
  m.descent = static_cast<int16_t>(b[4] - 128);
  m.attributes = 0;
  return true;
}
