#pragma once
// Byte emission of the PCF writer: every put counts toward the file position, and a
// failed write-out is remembered so the writer can stop at the next table boundary.
#include <cstdint>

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

inline void PcfPut16(PcfOutput& out, uint32_t value) {
  if (out.msbFirst) {
    PcfPutByte(out, value >> 8);
    PcfPutByte(out, value);
  } else {
    PcfPutByte(out, value);
    PcfPutByte(out, value >> 8);
  }
}

inline void PcfPut32(PcfOutput& out, uint32_t value) {
  if (out.msbFirst) {
    PcfPutByte(out, value >> 24);
    PcfPutByte(out, value >> 16);
    PcfPutByte(out, value >> 8);
    PcfPutByte(out, value);
  } else {
    PcfPutByte(out, value);
    PcfPutByte(out, value >> 8);
    PcfPutByte(out, value >> 16);
    PcfPutByte(out, value >> 24);
  }
}

inline void PcfPutLsb32(PcfOutput& out, uint32_t value) {
  PcfPutByte(out, value);
  PcfPutByte(out, value >> 8);
  PcfPutByte(out, value >> 16);
  PcfPutByte(out, value >> 24);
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
  PcfPutByte(out, static_cast<uint32_t>(m.leftBearing + 128));
  PcfPutByte(out, static_cast<uint32_t>(m.rightBearing + 128));
  PcfPutByte(out, static_cast<uint32_t>(m.advance + 128));
  PcfPutByte(out, static_cast<uint32_t>(m.ascent + 128));
  PcfPutByte(out, static_cast<uint32_t>(m.descent + 128));
}
