#pragma once
// Byte emission of the PCF writer: every put counts toward the file position, and a
// failed write-out is remembered so the writer can stop at the next table boundary.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pcf/pcf_format.h"
#include "platform/font_stream.h"

struct PcfOutput {
  explicit PcfOutput(FontStream& s) : stream(s) {}
  FontStream& stream;
  uint32_t position = 0;  // bytes handed to the stream since the start of the file
  bool failed = false;    // a write-out failed
  bool msbFirst = false;  // byte order of the current table's fields
};

inline void PcfPutByte(PcfOutput& out, uint32_t value) {
  if (FontStreamPutByte(out.stream, static_cast<int>(value & 0xFF)) < 0) out.failed = true;
  ++out.position;
}

// A few bytes of one field: copied into the block at once while it has room for them and
// its last free place, which the write-out of a full block takes; else one by one.
template <size_t N>
inline void PcfPutField(PcfOutput& out, const uint8_t (&bytes)[N]) {
  FontStream& s = out.stream;
  if (s.remaining > static_cast<int32_t>(N)) {
    std::memcpy(s.cursor, bytes, N);
    s.cursor += N;
    s.remaining -= static_cast<int32_t>(N);
    out.position += static_cast<uint32_t>(N);
    return;
  }
  for (uint8_t b : bytes) PcfPutByte(out, b);
}

inline void PcfPut16(PcfOutput& out, uint32_t value) {
  const uint8_t hi = static_cast<uint8_t>(value >> 8), lo = static_cast<uint8_t>(value);
  if (out.msbFirst) {
    PcfPutField(out, {hi, lo});
  } else {
    PcfPutField(out, {lo, hi});
  }
}

inline void PcfPutLsb32(PcfOutput& out, uint32_t value) {
  PcfPutField(out, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

inline void PcfPut32(PcfOutput& out, uint32_t value) {
  if (!out.msbFirst) return PcfPutLsb32(out, value);
  PcfPutField(out, {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                    static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

inline void PcfPutBytes(PcfOutput& out, const uint8_t* bytes, uint32_t n) {
  if (n == 0) return;
  if (FontStreamPutBytes(out.stream, bytes, static_cast<long>(n)) < 0) out.failed = true;
  out.position += n;
}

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
  PcfPutField(out, {static_cast<uint8_t>(m.leftBearing + 128), static_cast<uint8_t>(m.rightBearing + 128),
                    static_cast<uint8_t>(m.advance + 128), static_cast<uint8_t>(m.ascent + 128),
                    static_cast<uint8_t>(m.descent + 128)});
}
