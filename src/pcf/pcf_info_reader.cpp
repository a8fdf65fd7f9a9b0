#include "pcf/pcf_info_reader.h"

#include <cstring>
#include <new>
#include <vector>

#include "pcf/pcf_cursor.h"
#include "pcf/pcf_info_tables.h"
#include "pcf/pcf_toc_reader.h"

namespace {

constexpr uint64_t NoGlyph16 = 0xFFFF;

// Whether any of the n 16-bit words in bytes is 0xFFFF, four words at a time: a word of
// all ones is a zero word in the complement.
inline bool HoldsNoGlyph(const uint8_t* bytes, size_t n) {
  constexpr uint64_t Ones = 0x0001000100010001u, Highs = 0x8000800080008000u;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t w;
    std::memcpy(&w, bytes + 2 * i, sizeof w);
    const uint64_t x = ~w;
    if (((x - Ones) & ~x & Highs) != 0) return true;
  }
  for (; i < n; ++i) {
    if ((bytes[2 * i] | bytes[2 * i + 1] << 8) == NoGlyph16) return true;
  }
  return false;
}

// Passes the count glyph indices that follow and says whether any is 0xFFFF (a code
// without a glyph; the same pattern in either byte order). The indices are looked at a
// block at a time up to the first 0xFFFF; the rest are skipped unread. False when the data
// end first.
bool FindEntryWithoutGlyph(ByteReader& c, uint64_t count, bool& found) {
  constexpr uint64_t BlockEntries = 2048;
  uint8_t block[2 * BlockEntries];
  found = false;
  while (count > 0 && !found) {
    const uint64_t n = count < BlockEntries ? count : BlockEntries;
    if (!ByteGetBytes(c, block, 2 * n)) return false;
    found = HoldsNoGlyph(block, static_cast<size_t>(n));
    count -= n;
  }
  return ByteSkip(c, 2 * count);
}

// The rectangle, the default character and whether every code of it has a glyph. The
// glyph indices are passed, not kept.
bool ReadPcfEncodings(ByteReader& c, const PcfTocEntry& entry, FontInfo& info) {
  PcfFormat format = 0;
  if (!OpenPcfTable(c, entry, format) || (format & PcfFormatKindMask) != PcfDefaultFormat) {
    return false;
  }
  if (!ByteGet16(c, info.minColumn) || !ByteGet16(c, info.maxColumn) ||
      !ByteGet16(c, info.minRow) || !ByteGet16(c, info.maxRow) || !ByteGet16(c, info.defaultChar)) {
    return false;
  }
  // 256..0 both ways (a font without encoded glyphs) gives 255 x 255 entries, which the
  // writer writes out; a count below 0 (one side turned inside out) is damage.
  const int64_t columns = int64_t{info.maxColumn} - info.minColumn + 1;
  const int64_t rows = int64_t{info.maxRow} - info.minRow + 1;
  const int64_t count = columns * rows;
  // The indices must lie inside the table's declared size.
  if (count < 0 || !ByteRoomFor(c, static_cast<uint64_t>(count), 2)) return false;
  bool found = false;
  if (!FindEntryWithoutGlyph(c, static_cast<uint64_t>(count), found)) return false;
  info.allEncoded = !found;
  return true;
}

bool ReadInformation(FontInfo& info, FontStream& stream) {
  ByteReader c = ByteReaderOnStream(stream);
  std::vector<PcfTocEntry> toc;
  if (!ReadPcfTableOfContents(c, toc)) return false;
  const PcfTocEntry* properties = FindPcfTable(toc, PcfProperties);
  if (properties == nullptr || !ReadPcfProperties(c, *properties, info)) return false;
  // The reading is strictly forward, so the tables are taken in the order they are
  // written: the plain accelerators only when the file has no BDF accelerators.
  const PcfTocEntry* bdfAccelerators = FindPcfTable(toc, PcfBdfAccelerators);
  if (bdfAccelerators == nullptr) {
    const PcfTocEntry* accelerators = FindPcfTable(toc, PcfAccelerators);
    if (accelerators == nullptr || !ReadPcfAccelerators(c, *accelerators, info)) return false;
  }
  const PcfTocEntry* encodings = FindPcfTable(toc, PcfBdfEncodings);
  if (encodings == nullptr || !ReadPcfEncodings(c, *encodings, info)) return false;
  return bdfAccelerators == nullptr || ReadPcfAccelerators(c, *bdfAccelerators, info);
}

}  // namespace

StatusCode ReadPcfFontInformation(FontInfo& info, FontStream& stream) {
  try {
    FontInfo read;
    if (!ReadInformation(read, stream)) return StatusFailure;
    info = std::move(read);
    return StatusSuccess;
  } catch (const std::bad_alloc&) {
    return StatusFailure;
  }
}
