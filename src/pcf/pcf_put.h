#pragma once
// The PCF writer's metrics records, over the general byte writer.
#include <cstdint>

#include "bytes/byte_writer.h"
#include "font/font_model.h"

// A metrics record stored at p: six 16-bit fields in the table's byte order.
inline void StorePcfMetrics(uint8_t* p, const CharMetrics& m, bool msbFirst) {
  const uint16_t fields[6] = {static_cast<uint16_t>(m.leftBearing),
                              static_cast<uint16_t>(m.rightBearing),
                              static_cast<uint16_t>(m.advance),
                              static_cast<uint16_t>(m.ascent),
                              static_cast<uint16_t>(m.descent),
                              m.attributes};
  for (int i = 0; i < 6; ++i) ByteStore16(p + 2 * i, fields[i], msbFirst);
}
// Each field + 128 in one byte; the attributes are not stored.
inline void StorePcfCompressedMetrics(uint8_t* p, const CharMetrics& m) {
  p[0] = static_cast<uint8_t>(m.leftBearing + 128);
  p[1] = static_cast<uint8_t>(m.rightBearing + 128);
  p[2] = static_cast<uint8_t>(m.advance + 128);
  p[3] = static_cast<uint8_t>(m.ascent + 128);
  p[4] = static_cast<uint8_t>(m.descent + 128);
}

inline void PutPcfMetrics(ByteWriter& out, const CharMetrics& m) {
  uint8_t record[12];
  StorePcfMetrics(record, m, out.msbFirst);
  BytePutField(out, record);
}

inline void PutPcfCompressedMetrics(ByteWriter& out, const CharMetrics& m) {
  uint8_t record[5];
  StorePcfCompressedMetrics(record, m);
  BytePutField(out, record);
}
