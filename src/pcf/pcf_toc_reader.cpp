/*
 * Turns the head of a PCF file into a list of table entries, then uses an entry to place the
 * cursor inside its table. The list is read first and searched by type, and the entry found goes
 * to one of the two opening functions.
 */
#include "pcf/pcf_toc_reader.h"

namespace {

// Four 32-bit fields. A count of 0x10000000 gives exactly 2^32 bytes, one more than the check
// below lets through.
constexpr uint64_t TocEntryBytes = 16;

}  // namespace

bool ReadPcfTableOfContents(PcfCursor& c, std::vector<PcfTocEntry>& toc) {
  uint32_t magic = 0, count = 0;
  if (!PcfGetLsb32(c, magic) || magic != PcfMagic || !PcfGetLsb32(c, count)) return false;
  // Entries that overflow 32 bits cannot describe a file (this refuses negative counts too).
  if (uint64_t{count} * TocEntryBytes > UINT32_MAX || !PcfRoomFor(c, count, TocEntryBytes)) {
    return false;
  }
  toc.clear();
  toc.reserve(count < 64 ? count : 64);  // the rest only as entries arrive
  for (uint32_t i = 0; i < count; ++i) {
    PcfTocEntry e;
    if (!PcfGetLsb32(c, e.type) || !PcfGetLsb32(c, e.format) || !PcfGetLsb32(c, e.size) ||
        !PcfGetLsb32(c, e.offset)) {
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

bool OpenPcfTable(PcfCursor& c, const PcfTocEntry& entry, PcfFormat& format) {
  if (!PcfGoTo(c, entry.offset)) return false;
  // Added in 64 bits, since offset plus size may pass 32 bits and a wrapped sum would put the
  // limit before the table.
  c.limit = uint64_t{entry.offset} + entry.size;
  return PcfGetFormat(c, format);
}

bool EnterPcfTable(PcfCursor& c, const PcfTocEntry& entry, PcfFormat& format) {
  return PcfGoTo(c, entry.offset) && PcfGetFormat(c, format);
}
