#include "pcf/pcf_toc_reader.h"

namespace {

// Four 32-bit fields. A count of 0x10000000 gives exactly 2^32 bytes, one more than the check
// below lets through.
constexpr uint64_t TocEntryBytes = 16;

}  // namespace

bool ReadPcfTableOfContents(ByteReader& c, std::vector<PcfTocEntry>& toc) {
  uint32_t magic = 0, count = 0;
  if (!ByteGetLsb32(c, magic) || magic != PcfMagic || !ByteGetLsb32(c, count)) return false;
  // Entries that overflow 32 bits cannot describe a file (this refuses negative counts too).
  if (uint64_t{count} * TocEntryBytes > UINT32_MAX || !ByteRoomFor(c, count, TocEntryBytes)) {
    return false;
  }
  toc.clear();
  toc.reserve(count < 64 ? count : 64);  // the rest only as entries arrive
  for (uint32_t i = 0; i < count; ++i) {
    PcfTocEntry e;
    if (!ByteGetLsb32(c, e.type) || !ByteGetLsb32(c, e.format) || !ByteGetLsb32(c, e.size) ||
        !ByteGetLsb32(c, e.offset)) {
      return false;
    }
    toc.push_back(e);
  }
  return true;
}

const PcfTocEntry* FindPcfTable(const std::vector<PcfTocEntry>& toc, uint32_t type) {
  for (const PcfTocEntry& e : toc) {
    if (e.type == type) return &e;
  }
  return nullptr;
}

bool OpenPcfTable(ByteReader& c, const PcfTocEntry& entry, PcfFormat& format) {
  if (!ByteGoTo(c, entry.offset)) return false;
  c.limit = uint64_t{entry.offset} + entry.size;
  return PcfGetFormat(c, format);
}

bool EnterPcfTable(ByteReader& c, const PcfTocEntry& entry, PcfFormat& format) {
  return ByteGoTo(c, entry.offset) && PcfGetFormat(c, format);
}
