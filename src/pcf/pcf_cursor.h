#pragma once
// Reading PCF tables: the format word, which sets the fields' byte order, and the two
// metrics records.
#include <cstdint>

#include "bytes/byte_reader.h"
#include "font/font_model.h"
#include "pcf/pcf_format.h"

// Fields after a format word are in the byte order of its bit 2.
inline void PcfUseFormat(ByteReader& c, PcfFormat format) {
  c.msbFirst = (format & PcfByteOrderBit) != 0;
}

// The format word that begins every table: always least significant byte first, and it
// sets the byte order of the fields after it.
inline bool PcfGetFormat(ByteReader& c, PcfFormat& format) {
  if (!ByteGetLsb32(c, format)) return false;
  PcfUseFormat(c, format);
  return true;
}

// Fields of records whose room was checked, read where they lie in the file's bytes.
inline uint16_t PcfLoad16(const uint8_t* p, bool msbFirst) {
  return static_cast<uint16_t>(msbFirst ? (p[0] << 8 | p[1]) : (p[0] | p[1] << 8));
}
inline uint32_t PcfLoad32(const uint8_t* p, bool msbFirst) {
  return msbFirst ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                  : (p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// The six fields of a metrics record; the signed ones take the 16-bit patterns as read.
inline void PcfSetMetrics(CharMetrics& m, const uint16_t (&v)[6]) {
  m.leftBearing = static_cast<int16_t>(v[0]);
  m.rightBearing = static_cast<int16_t>(v[1]);
  m.advance = static_cast<int16_t>(v[2]);
  m.ascent = static_cast<int16_t>(v[3]);
  m.descent = static_cast<int16_t>(v[4]);
  m.attributes = v[5];
}

// A 12-byte metrics record.
inline bool PcfGetMetrics(ByteReader& c, CharMetrics& m) {
  uint16_t v[6];
  for (uint16_t& field : v) {
    if (!ByteGet16(c, field)) return false;
  }
  PcfSetMetrics(m, v);
  return true;
}

// The same from bytes whose room was checked.
inline void PcfLoadMetrics(const uint8_t* p, bool msbFirst, CharMetrics& m) {
  uint16_t v[6];
  for (int i = 0; i < 6; ++i) v[i] = PcfLoad16(p + 2 * i, msbFirst);
  PcfSetMetrics(m, v);
}

// A 5-byte metrics record: each field + 128 in one byte, no attributes.
inline void PcfLoadCompressedMetrics(const uint8_t* b, CharMetrics& m) {
  m.leftBearing = static_cast<int16_t>(b[0] - 128);
  m.rightBearing = static_cast<int16_t>(b[1] - 128);
  m.advance = static_cast<int16_t>(b[2] - 128);
  m.ascent = static_cast<int16_t>(b[3] - 128);
  m.descent = static_cast<int16_t>(b[4] - 128);
  m.attributes = 0;
}

inline bool PcfGetCompressedMetrics(ByteReader& c, CharMetrics& m) {
  uint8_t b[5];
  if (!ByteGetBytes(c, b, 5)) return false;
  PcfLoadCompressedMetrics(b, m);
  return true;
}
