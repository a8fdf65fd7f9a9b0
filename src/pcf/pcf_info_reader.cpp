#include "pcf/pcf_info_reader.h"

#include <new>
#include <vector>

#include "pcf/pcf_cursor.h"
#include "pcf/pcf_info_tables.h"
#include "pcf/pcf_toc_reader.h"

namespace {

// The rectangle, the default character and whether every code of it has a glyph. The
// glyph indices are passed, not kept.
bool ReadPcfEncodings(PcfCursor& c, const PcfTocEntry& entry, FontInfo& info) {
  PcfFormat format = 0;
  if (!OpenPcfTable(c, entry, format) || (format & PcfFormatKindMask) != PcfDefaultFormat) {
    return false;
  }
  if (!PcfGet16(c, info.minColumn) || !PcfGet16(c, info.maxColumn) || !PcfGet16(c, info.minRow) ||
      !PcfGet16(c, info.maxRow) || !PcfGet16(c, info.defaultChar)) {
    return false;
  }
  // 256..0 both ways (a font without encoded glyphs) gives 255 x 255 entries, which the
  // writer writes out; a count below 0 (one side turned inside out) is damage.
  const int64_t columns = int64_t{info.maxColumn} - info.minColumn + 1;
  const int64_t rows = int64_t{info.maxRow} - info.minRow + 1;
  const int64_t count = columns * rows;
  // The indices must lie inside the table's declared size.
  if (count < 0 || !PcfRoomFor(c, static_cast<uint64_t>(count), 2)) return false;
  info.allEncoded = true;
  for (int64_t i = 0; i < count; ++i) {
    uint16_t glyphIndex = 0;
    if (!PcfGet16(c, glyphIndex)) return false;
    if (glyphIndex == 0xFFFF) info.allEncoded = false;
  }
  return true;
}

bool ReadInformation(FontInfo& info, FontStream& stream) {
  PcfCursor c = PcfCursorOnStream(stream);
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
