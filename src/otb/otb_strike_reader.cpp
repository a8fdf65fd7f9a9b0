#include "otb/otb_strike_reader.h"

#include <algorithm>
#include <cstring>

#include "bytes/byte_reader.h"
#include "sfnt/ebdt_table.h"

namespace {

// Composites of composites: deep enough for any real font, bounded for a loop of them.
constexpr int MaxCompositeDepth = 8;

ByteReader ReaderAt(const uint8_t* data, size_t size, uint64_t offset) {
  ByteReader in = ByteReaderOnBytes(data, size);
  in.msbFirst = true;
  if (offset > size) offset = size + 1;  // every read then fails
  in.position = offset;
  return in;
}

struct ImageRef {
  uint16_t glyphId = 0;
  uint64_t offset = 0;  // in EBDT
  uint64_t length = 0;
  uint16_t imageFormat = 0;
  int32_t metrics = -1;  // index formats 2 and 5 hold the one box of their glyphs: its place
};

bool Fail(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

// The image places one index subtable gives.
bool ReadIndexSubtable(const OtbBitmapTables& t, uint64_t at, uint16_t first, uint16_t last,
                       std::vector<ImageRef>& refs, std::vector<BigGlyphMetrics>& boxes,
                       std::string& why) {
  ByteReader in = ReaderAt(t.eblc, t.eblcSize, at);
  IndexSubHeader header;
  if (!SfntReadRecord(in, header)) return Fail(why, "an EBLC index subtable lies outside EBLC");
  if (last < first) return Fail(why, "an EBLC index subtable ends before it starts");
  const uint32_t count = uint32_t{last} - first + 1;
  auto add = [&](uint32_t id, uint64_t offset, uint64_t length, int32_t box) {
    if (length == 0) return;  // no image for this id
    ImageRef ref;
    ref.glyphId = static_cast<uint16_t>(id);
    ref.offset = uint64_t{header.imageDataOffset} + offset;
    ref.length = length;
    ref.imageFormat = header.imageFormat;
    ref.metrics = box;
    refs.push_back(ref);
  };
  switch (header.indexFormat) {
    case 1:
    case 3: {
      const uint64_t width = header.indexFormat == 1 ? 4 : 2;
      if (!ByteRoomFor(in, uint64_t{count} + 1, width))
        return Fail(why, "an EBLC index subtable's offsets run past EBLC");
      uint32_t previous = 0;
      for (uint32_t i = 0; i <= count; ++i) {
        uint32_t offset = 0;
        uint16_t short_offset = 0;
        if (width == 4) {
          ByteGet32(in, offset);
        } else {
          ByteGet16(in, short_offset);
          offset = short_offset;
        }
        if (i > 0) {
          if (offset < previous) return Fail(why, "an EBLC index subtable's offsets go backwards");
          add(first + i - 1, previous, offset - previous, -1);
        }
        previous = offset;
      }
      return true;
    }
    case 2: {
      uint32_t imageSize = 0;
      BigGlyphMetrics m;
      if (!ByteGet32(in, imageSize) || !SfntReadRecord(in, m))
        return Fail(why, "an EBLC index subtable is cut short");
      boxes.push_back(m);
      const auto box = static_cast<int32_t>(boxes.size() - 1);
      for (uint32_t i = 0; i < count; ++i) add(first + i, uint64_t{i} * imageSize, imageSize, box);
      return true;
    }
    case 4: {
      uint32_t numGlyphs = 0;
      if (!ByteGet32(in, numGlyphs) || !ByteRoomFor(in, uint64_t{numGlyphs} + 1, 4))
        return Fail(why, "an EBLC index subtable's glyph list runs past EBLC");
      uint16_t id = 0, offset = 0;
      ByteGet16(in, id);
      ByteGet16(in, offset);
      for (uint32_t i = 0; i < numGlyphs; ++i) {
        uint16_t nextId = 0, nextOffset = 0;
        ByteGet16(in, nextId);
        ByteGet16(in, nextOffset);
        if (nextOffset < offset) return Fail(why, "an EBLC index subtable's offsets go backwards");
        if (id >= first && id <= last) add(id, offset, nextOffset - offset, -1);
        id = nextId;
        offset = nextOffset;
      }
      return true;
    }
    case 5: {
      uint32_t imageSize = 0, numGlyphs = 0;
      BigGlyphMetrics m;
      if (!ByteGet32(in, imageSize) || !SfntReadRecord(in, m) || !ByteGet32(in, numGlyphs) ||
          !ByteRoomFor(in, numGlyphs, 2))
        return Fail(why, "an EBLC index subtable's glyph list runs past EBLC");
      boxes.push_back(m);
      const auto box = static_cast<int32_t>(boxes.size() - 1);
      for (uint32_t i = 0; i < numGlyphs; ++i) {
        uint16_t id = 0;
        ByteGet16(in, id);
        if (id >= first && id <= last) add(id, uint64_t{i} * imageSize, imageSize, box);
      }
      return true;
    }
    default:
      return Fail(why, "EBLC index format " + std::to_string(header.indexFormat) + " is not one of 1 to 5");
  }
}

struct StrikeImages {
  const OtbBitmapTables& tables;
  std::vector<ImageRef> refs;  // sorted by glyph id, each once
  std::vector<BigGlyphMetrics> boxes;  // of the subtables of one box
  std::string& why;

  const ImageRef* Find(uint16_t id) const {
    const auto it = std::lower_bound(refs.begin(), refs.end(), id,
                                     [](const ImageRef& r, uint16_t g) { return r.glyphId < g; });
    return it != refs.end() && it->glyphId == id ? &*it : nullptr;
  }
};

// The byte of a bit-aligned image that starts at bit, the bits after it filling it up.
inline uint8_t ByteAtBit(const uint8_t* data, uint64_t bytes, uint64_t bit) {
  const uint64_t at = bit >> 3;
  const unsigned shift = static_cast<unsigned>(bit & 7);
  const unsigned high = data[at], low = at + 1 < bytes ? data[at + 1] : 0u;
  return static_cast<uint8_t>(((high << 8 | low) << shift) >> 8);
}

// Copies width x height pixels, bit-aligned or rows of whole bytes, from in into the rows
// of the glyph at column x and row y of its box (pixels outside the box are dropped).
bool DrawPixels(ByteReader& in, bool bitAligned, uint32_t width, uint32_t height, int32_t x,
                int32_t y, OtbStrikeGlyph& glyph, uint8_t* rows) {
  const uint32_t rowBytes = (width + 7) / 8;
  const uint64_t bytes = bitAligned ? (uint64_t{width} * height + 7) / 8 : uint64_t{rowBytes} * height;
  if (!ByteRoomFor(in, bytes, 1)) return false;
  const uint8_t* data = in.data + in.position;
  in.position += bytes;
  const uint32_t targetRowBytes = (uint32_t{glyph.width} + 7) / 8;
  if (x == 0 && y == 0 && width == glyph.width && height == glyph.height) {
    // The usual image: the glyph's own, whole bytes a row apart from the last one's bits.
    if (rowBytes == 0) return true;
    const uint8_t lastMask = static_cast<uint8_t>(0xFF00u >> (width - 8 * (rowBytes - 1)));
    for (uint32_t r = 0; r < height; ++r) {
      uint8_t* row = rows + size_t{r} * targetRowBytes;
      if (!bitAligned || width % 8 == 0) {  // whole bytes a row either way
        std::memcpy(row, data + size_t{r} * rowBytes, rowBytes);
      } else {
        const uint64_t start = uint64_t{r} * width;
        for (uint32_t k = 0; k < rowBytes; ++k) row[k] = ByteAtBit(data, bytes, start + 8 * k);
      }
      row[rowBytes - 1] &= lastMask;
    }
    return true;
  }
  for (uint32_t r = 0; r < height; ++r) {
    const int32_t ty = y + static_cast<int32_t>(r);
    if (ty < 0 || ty >= glyph.height) continue;
    for (uint32_t c = 0; c < width; ++c) {
      const uint64_t bit = bitAligned ? uint64_t{r} * width + c : uint64_t{r} * rowBytes * 8 + c;
      if ((data[bit >> 3] & (0x80 >> (bit & 7))) == 0) continue;
      const int32_t tx = x + static_cast<int32_t>(c);
      if (tx < 0 || tx >= glyph.width) continue;
      rows[static_cast<size_t>(ty) * targetRowBytes + static_cast<size_t>(tx >> 3)] |=
          static_cast<uint8_t>(0x80 >> (tx & 7));
    }
  }
  return true;
}

void SetBox(OtbStrikeGlyph& glyph, const BigGlyphMetrics& m, std::vector<uint8_t>& pixels) {
  glyph.width = m.width;
  glyph.height = m.height;
  glyph.bearingX = m.horiBearingX;
  glyph.bearingY = m.horiBearingY;
  glyph.advance = m.horiAdvance;
  glyph.rowsAt = pixels.size();
  pixels.resize(pixels.size() + (size_t{glyph.width} + 7) / 8 * glyph.height, 0);
}

bool DrawGlyph(const StrikeImages& images, const ImageRef& ref, OtbStrikeGlyph& glyph, int32_t x,
               int32_t y, bool takeBox, int depth, std::vector<uint8_t>& pixels);

bool DrawComponents(const StrikeImages& images, ByteReader& in, OtbStrikeGlyph& glyph, int32_t x,
                    int32_t y, int depth, std::vector<uint8_t>& pixels) {
  uint16_t count = 0;
  if (!ByteGet16(in, count) || !ByteRoomFor(in, count, 4)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t id = 0;
    uint8_t dx = 0, dy = 0;
    ByteGet16(in, id);
    ByteGetByte(in, dx);
    ByteGetByte(in, dy);
    const ImageRef* component = images.Find(id);
    if (component == nullptr) {
      images.why = "a composite image names glyph " + std::to_string(id) + ", which the strike lacks";
      return false;
    }
    if (!DrawGlyph(images, *component, glyph, x + static_cast<int8_t>(dx),
                   y + static_cast<int8_t>(dy), false, depth + 1, pixels))
      return false;
  }
  return true;
}

// Draws the image of ref at x, y of the glyph's box; with takeBox the image's own box
// becomes the glyph's.
bool DrawGlyph(const StrikeImages& images, const ImageRef& ref, OtbStrikeGlyph& glyph, int32_t x,
               int32_t y, bool takeBox, int depth, std::vector<uint8_t>& pixels) {
  if (depth > MaxCompositeDepth) {
    images.why = "composite images nest deeper than " + std::to_string(MaxCompositeDepth);
    return false;
  }
  const OtbBitmapTables& t = images.tables;
  if (ref.offset > t.ebdtSize || ref.length > t.ebdtSize - ref.offset) {
    images.why = "the image of glyph " + std::to_string(ref.glyphId) + " lies outside EBDT";
    return false;
  }
  // Reads stop at the image's end.
  ByteReader in = ReaderAt(t.ebdt, static_cast<size_t>(ref.offset + ref.length), ref.offset);
  BigGlyphMetrics m = ref.metrics >= 0 ? images.boxes[static_cast<size_t>(ref.metrics)] : BigGlyphMetrics{};
  const uint16_t format = ref.imageFormat;
  bool ok = true;
  if (format == 1 || format == 2 || format == 8) {
    SmallGlyphMetrics s;
    ok = SfntReadRecord(in, s);
    m = BigGlyphMetrics{s.height, s.width, s.bearingX, s.bearingY, s.advance, 0, 0, 0};
    if (format == 8) {
      uint8_t pad = 0;
      ok = ok && ByteGetByte(in, pad);
    }
  } else if (format == 6 || format == 7 || format == 9) {
    ok = SfntReadRecord(in, m);
  } else if (format == 5) {
    ok = ref.metrics >= 0;
  } else {
    images.why = "EBDT image format " + std::to_string(format) + " is not one of 1, 2, 5, 6, 7, 8, 9";
    return false;
  }
  if (ok && takeBox) SetBox(glyph, m, pixels);
  if (ok) {
    const int32_t at_x = takeBox ? 0 : x, at_y = takeBox ? 0 : y;
    if (format == 8 || format == 9) {
      ok = DrawComponents(images, in, glyph, at_x, at_y, depth, pixels);
      if (!ok && !images.why.empty()) return false;
    } else {
      ok = DrawPixels(in, format == 2 || format == 5 || format == 7, m.width, m.height, at_x,
                      at_y, glyph, pixels.data() + glyph.rowsAt);
    }
  }
  if (!ok) {
    images.why = "the image of glyph " + std::to_string(ref.glyphId) + " is cut short";
    return false;
  }
  return true;
}

}  // namespace

bool ReadOtbStrikeSizes(const OtbBitmapTables& tables, std::vector<BitmapSizeRecord>& sizes,
                        std::string& why) {
  ByteReader in = ReaderAt(tables.eblc, tables.eblcSize, 0);
  EblcHeader header;
  if (!SfntReadRecord(in, header) ||
      !ByteRoomFor(in, header.numSizes, SfntRecordBytes<BitmapSizeRecord>()))
    return Fail(why, "the EBLC size records run past EBLC");
  sizes.resize(header.numSizes);
  for (BitmapSizeRecord& size : sizes) SfntReadRecord(in, size);
  return true;
}

bool ReadOtbStrikeGlyphs(const OtbBitmapTables& tables, const BitmapSizeRecord& size,
                         OtbStrikeGlyphs& strike, std::string& why) {
  std::vector<OtbStrikeGlyph>& glyphs = strike.glyphs;
  glyphs.clear();
  strike.pixels.clear();
  if (size.bitDepth != 1) {
    return Fail(why, "the " + std::to_string(size.ppemY) + "-pixel strike has " +
                         std::to_string(size.bitDepth) + " bits a pixel; only 1-bit strikes are read");
  }
  StrikeImages images{tables, {}, {}, why};
  ByteReader array = ReaderAt(tables.eblc, tables.eblcSize, size.indexSubTableArrayOffset);
  if (!ByteRoomFor(array, size.numberOfIndexSubTables, SfntRecordBytes<IndexSubTableArrayEntry>()))
    return Fail(why, "the EBLC index subtable array runs past EBLC");
  for (uint32_t i = 0; i < size.numberOfIndexSubTables; ++i) {
    IndexSubTableArrayEntry entry;
    SfntReadRecord(array, entry);
    const uint64_t at = uint64_t{size.indexSubTableArrayOffset} + entry.additionalOffsetToIndexSubtable;
    if (!ReadIndexSubtable(tables, at, entry.firstGlyphIndex, entry.lastGlyphIndex, images.refs,
                           images.boxes, why))
      return false;
  }
  // The first subtable that gives an id an image keeps it; subtables usually come in id order.
  const auto byId = [](const ImageRef& a, const ImageRef& b) { return a.glyphId < b.glyphId; };
  if (!std::is_sorted(images.refs.begin(), images.refs.end(), byId))
    std::stable_sort(images.refs.begin(), images.refs.end(), byId);
  images.refs.erase(std::unique(images.refs.begin(), images.refs.end(),
                                [](const ImageRef& a, const ImageRef& b) { return a.glyphId == b.glyphId; }),
                    images.refs.end());
  glyphs.reserve(images.refs.size());
  strike.pixels.reserve(std::min<size_t>(tables.ebdtSize * 2, size_t{64} << 20));
  // Composite images may give a large box from a few bytes: what all boxes take stays
  // within a bound of the data, as that of any real font does.
  const uint64_t boxBytesAllowed = uint64_t{64} * tables.ebdtSize + (uint64_t{1} << 20);
  uint64_t boxBytes = 0;
  for (const ImageRef& ref : images.refs) {
    OtbStrikeGlyph glyph;
    glyph.glyphId = ref.glyphId;
    why.clear();
    if (!DrawGlyph(images, ref, glyph, 0, 0, true, 0, strike.pixels)) return false;
    boxBytes = strike.pixels.size();
    if (boxBytes > boxBytesAllowed) return Fail(why, "the glyph boxes are far larger than EBDT's images");
    glyphs.push_back(std::move(glyph));
  }
  return true;
}
