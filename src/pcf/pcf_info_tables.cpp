#include "pcf/pcf_info_tables.h"

#include <vector>

#include "font/atom_table.h"
#include "pcf/pcf_toc_reader.h"

namespace {

constexpr uint64_t PropertyRecordBytes = 9;  // name offset, is-string byte, value

struct RawProperty {
  uint32_t nameOffset = 0;
  uint8_t isString = 0;
  uint32_t value = 0;
};

// The atom of the text at offset in the pool; 0 when the offset or the text is out of
// the pool, or memory ran out.
Atom PoolAtom(const std::vector<uint8_t>& pool, uint32_t offset) {
  const char* text = nullptr;
  int32_t length = 0;
  return BytePoolText(pool.data(), pool.size(), offset, text, length)
             ? AtomForName(text, length, true)
             : 0;
}

}  // namespace

bool ReadPcfProperties(ByteReader& c, const PcfTocEntry& entry, FontInfo& info) {
  PcfFormat format = 0;
  uint32_t count = 0;
  if (!EnterPcfTable(c, entry, format) || (format & PcfFormatKindMask) != PcfDefaultFormat ||
      !ByteGet32(c, count)) {
    return false;
  }
  // The count is signed in the file, and the property array must fit in 32 bits.
  if (uint64_t{count} * sizeof(FontProperty) > UINT32_MAX ||
      !ByteRoomFor(c, count, PropertyRecordBytes)) {
    return false;
  }
  std::vector<RawProperty> raw;
  raw.reserve(count < 1024 ? count : 1024);  // the rest only as records arrive
  for (uint32_t i = 0; i < count; ++i) {
    RawProperty p;
    if (!ByteGet32(c, p.nameOffset) || !ByteGetByte(c, p.isString) || !ByteGet32(c, p.value)) {
      return false;
    }
    raw.push_back(p);
  }
  uint32_t poolSize = 0;
  std::vector<uint8_t> pool;
  if (!ByteSkip(c, (4 - count % 4) % 4) || !ByteGet32(c, poolSize) ||
      !ByteGetBlock(c, poolSize, pool)) {
    return false;
  }

  std::vector<FontProperty> properties(count);
  std::vector<uint8_t> isString(count);
  for (uint32_t i = 0; i < count; ++i) {
    properties[i].nameAtom = PoolAtom(pool, raw[i].nameOffset);
    if (properties[i].nameAtom == 0) return false;
    isString[i] = raw[i].isString;
    if (raw[i].isString != 0) {
      const Atom value = PoolAtom(pool, raw[i].value);
      if (value == 0) return false;
      properties[i].value = static_cast<int32_t>(value);
    } else {
      properties[i].value = static_cast<int32_t>(raw[i].value);
    }
  }
  info.propertyCount = static_cast<int32_t>(count);
  info.properties = std::move(properties);
  info.propertyIsString = std::move(isString);
  return true;
}

bool ReadPcfAccelerators(ByteReader& c, const PcfTocEntry& entry, FontInfo& info) {
  PcfFormat format = 0;
  if (!EnterPcfTable(c, entry, format)) return false;
  const PcfFormat kind = format & PcfFormatKindMask;
  if (kind != PcfDefaultFormat && kind != PcfAccelWithInkBounds) return false;
  uint8_t flags[8];
  uint32_t ascent = 0, descent = 0, overlap = 0;
  if (!ByteGetBytes(c, flags, sizeof flags) || !ByteGet32(c, ascent) || !ByteGet32(c, descent) ||
      !ByteGet32(c, overlap) || !PcfGetMetrics(c, info.minMetrics) ||
      !PcfGetMetrics(c, info.maxMetrics)) {
    return false;
  }
  // Uniform metrics comes before terminal cell in the file; the eighth byte is padding.
  info.noGlyphOverlap = flags[0] & 1;
  info.uniformMetrics = flags[1] & 1;
  info.terminalCell = flags[2] & 1;
  info.uniformWidth = flags[3] & 1;
  info.inkWithinCell = flags[4] & 1;
  info.hasInkMetrics = flags[5] & 1;
  info.direction = flags[6] & 3;
  info.cellAscent = static_cast<int16_t>(ascent);
  info.cellDescent = static_cast<int16_t>(descent);
  info.greatestOverlap = static_cast<int16_t>(overlap);
  if (kind == PcfAccelWithInkBounds) {
    return PcfGetMetrics(c, info.inkMinMetrics) && PcfGetMetrics(c, info.inkMaxMetrics);
  }
  info.inkMinMetrics = info.minMetrics;
  info.inkMaxMetrics = info.maxMetrics;
  return true;
}
