#include "pcf/pcf_file_layout.h"

#include "pcf/pcf_toc_reader.h"

const char* PcfTableName(uint32_t type) {
  switch (type) {
    case PcfProperties:
      return "properties";
    case PcfAccelerators:
      return "accelerators";
    case PcfMetrics:
      return "metrics";
    case PcfBitmaps:
      return "bitmaps";
    case PcfInkMetrics:
      return "ink metrics";
    case PcfBdfEncodings:
      return "encodings";
    case PcfSwidths:
      return "scalable widths";
    case PcfGlyphNames:
      return "glyph names";
    case PcfBdfAccelerators:
      return "BDF accelerators";
    default:
      return "unknown";
  }
}

bool ReadPcfFileLayout(const uint8_t* data, size_t size, PcfFileLayout& layout, Failure* failure) {
  ByteReader c = ByteReaderOnBytes(data, size);
  std::vector<PcfTocEntry> toc;
  if (!ReadPcfTableOfContents(c, toc)) return FailWith(failure, "no PCF table of contents");
  const PcfTocEntry* bitmaps = FindPcfTable(toc, PcfBitmaps);
  PcfFormat format = 0;
  if (bitmaps == nullptr || !OpenPcfTable(c, *bitmaps, format)) {
    return FailWith(failure, "the file has no bitmaps table");
  }
  layout.layout.glyphPad = static_cast<uint8_t>(1u << (format & PcfGlyphPadMask));
  layout.layout.scanUnit = static_cast<uint8_t>(1u << ((format & PcfScanUnitMask) >> 4));
  layout.layout.bitOrder = (format & PcfBitOrderBit) != 0 ? HighBitFirst : LowBitFirst;
  layout.layout.byteOrder = (format & PcfByteOrderBit) != 0 ? HighByteFirst : LowByteFirst;
  layout.tables.clear();
  for (const PcfTocEntry& e : toc) layout.tables.push_back(e.type);
  return true;
}
