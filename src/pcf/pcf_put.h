#pragma once
// The PCF writer's metrics records, over the general byte writer.
#include <cstdint>

#include "bytes/byte_writer.h"
#include "font/font_model.h"

using PcfOutput = ByteWriter;
inline constexpr auto& PcfPutByte = BytePutByte;
inline constexpr auto& PcfPut16 = BytePut16;
inline constexpr auto& PcfPutLsb32 = BytePutLsb32;
inline constexpr auto& PcfPut32 = BytePut32;
inline constexpr auto& PcfPutBytes = BytePutBytes;

inline void PutPcfMetrics(PcfOutput& out, const CharMetrics& m) {
  PcfPut16(out, static_cast<uint16_t>(m.leftBearing));
  PcfPut16(out, static_cast<uint16_t>(m.rightBearing));
  PcfPut16(out, static_cast<uint16_t>(m.advance));
  PcfPut16(out, static_cast<uint16_t>(m.ascent));
  PcfPut16(out, static_cast<uint16_t>(m.descent));
  PcfPut16(out, m.attributes);
}

// Each field + 128 in one byte; the attributes are not stored.
inline void PutPcfCompressedMetrics(PcfOutput& out, const CharMetrics& m) {
  BytePutField(
      out, {static_cast<uint8_t>(m.leftBearing + 128), static_cast<uint8_t>(m.rightBearing + 128),
            static_cast<uint8_t>(m.advance + 128), static_cast<uint8_t>(m.ascent + 128),
            static_cast<uint8_t>(m.descent + 128)});
}
