/*
 * Parses an SNF file strictly in stream order: the 108-byte header, the glyph area, the property
 * records with their strings, then the ink bounds if the header announces them. The header stays
 * in a local array because its words give the size of the sections after it, so each section has
 * to be consumed before the next can be found. The results gather in a local FontInfo that
 * replaces the caller's only once everything has been read.
 */
#include "fontdir/snf_info_reader.h"

#include <new>
#include <vector>

#include "bytes/byte_reader.h"
#include "pcf/pcf_cursor.h"  // the six-field metrics record SNF shares with PCF

namespace {

// 27 words, the last of which, at offset 104, repeats the version.
constexpr uint64_t HeaderBytes = 108;
// Twelve bytes of metrics and one further word.
constexpr uint64_t GlyphRecordBytes = 16;
constexpr uint64_t PropertyRecordBytes = 12;  // name offset, value, string flag
constexpr uint32_t SnfVersion = 4;

// Everything in SNF is a little-endian 32-bit word; the glyph records begin with the
// six 16-bit fields of a CharMetrics.
uint32_t Word(const uint8_t* bytes, uint64_t offset) {
  // The caller must have four readable bytes at offset, as the result of the read is not looked
  // at.
  ByteReader c = ByteReaderOnBytes(bytes + offset, 4);
  uint32_t value = 0;
  ByteGetLsb32(c, value);
  return value;
}

CharMetrics GlyphRecordMetrics(const uint8_t* record) {
  ByteReader c = ByteReaderOnBytes(record, GlyphRecordBytes);
  CharMetrics m;
  PcfGetMetrics(c, m);
  return m;
}

bool Bit(uint32_t word, int bit) { return (word >> bit) & 1; }

// Glyph records, then the glyph images rounded up to whole words.
bool GlyphAreaBytes(const uint8_t* header, uint64_t& bytes) {
  // The bounds are signed and both ends count: columns 0 to 255 with rows 0 to 0 make 256 records,
  // or 4096 bytes. Widening before the subtraction keeps extreme bounds from overflowing. A last
  // that is one below first gives zero records and is accepted; anything lower is refused.
  const int64_t columns =
      int64_t{static_cast<int32_t>(Word(header, 32))} - static_cast<int32_t>(Word(header, 28)) + 1;
  const int64_t rows =
      int64_t{static_cast<int32_t>(Word(header, 40))} - static_cast<int32_t>(Word(header, 36)) + 1;
  if (columns < 0 || rows < 0) return false;
  uint64_t records = 0;
  // Each factor can reach 2^32, so even the 64-bit product has to be checked.
  if (__builtin_mul_overflow(static_cast<uint64_t>(columns), static_cast<uint64_t>(rows),
                             &records) ||
      __builtin_mul_overflow(records, GlyphRecordBytes, &records)) {
    return false;
  }
  // This word is the end of the maximum bounds record at 80, just past its metrics. Only its low
  // 24 bits are the image size, and a size of 5 takes up 8 bytes.
  const uint64_t images = (uint64_t{Word(header, 92) & 0xFFFFFF} + 3) & ~uint64_t{3};
  bytes = records + images;
  return true;
}

StatusCode ReadProperties(ByteReader& c, const uint8_t* header, FontInfo& info) {
  const int32_t count = static_cast<int32_t>(Word(header, 44));
  const uint32_t stringBytes = Word(header, 48);
  if (count < 0) return StatusBadFile;
  std::vector<uint8_t> block;
  // Records and strings are read as one block: 2 records with 30 bytes of strings take 54 bytes.
  // The sum is formed in 64 bits, so no count or string size from the header can wrap it.
  if (!ByteGetBlock(c, uint64_t{static_cast<uint32_t>(count)} * PropertyRecordBytes + stringBytes,
                    block)) {
    return StatusBadFile;
  }
  const uint64_t recordBytes = uint64_t{static_cast<uint32_t>(count)} * PropertyRecordBytes;
  const uint8_t* strings = block.data() + recordBytes;  // offsets count from here
  // The records are now backed by data, so the arrays cannot outgrow the file.
  std::vector<FontProperty> properties(static_cast<size_t>(count));
  std::vector<uint8_t> isString(static_cast<size_t>(count));
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    const uint8_t* record = block.data() + uint64_t{i} * PropertyRecordBytes;
    const uint32_t nameOffset = Word(record, 0), value = Word(record, 4), flag = Word(record, 8);
    const char* text = nullptr;
    int32_t length = 0;
    if (!BytePoolText(strings, stringBytes, nameOffset, text, length)) return StatusBadFile;
    properties[i].nameAtom = AtomForName(text, length, true);
    // Atom 0 means that no atom could be made, which is not the file's fault, hence a different
    // status from a bad offset.
    if (properties[i].nameAtom == 0) return StatusFailure;
    // A flag word whose low byte is 0 still makes the value a string.
    isString[i] = flag == 0 ? 0 : (flag & 0xFF) != 0 ? static_cast<uint8_t>(flag) : 1;
    if (flag == 0) {
      properties[i].value = static_cast<int32_t>(value);
      continue;
    }
    // For a string, the value word is a second offset into the same strings, and the property
    // stores the atom of that text.
    if (!BytePoolText(strings, stringBytes, value, text, length)) return StatusBadFile;
    const Atom atom = AtomForName(text, length, true);
    if (atom == 0) return StatusFailure;
    properties[i].value = static_cast<int32_t>(atom);
  }
  info.propertyCount = count;
  info.properties = std::move(properties);
  info.propertyIsString = std::move(isString);
  return StatusSuccess;
}

StatusCode ReadInformation(FontInfo& info, FontStream& stream) {
  ByteReader c = ByteReaderOnStream(stream);
  uint8_t header[HeaderBytes];
  if (!ByteGetBytes(c, header, HeaderBytes)) return StatusBadFile;
  // The version must stand at both ends of the header.
  if (Word(header, 0) != SnfVersion || Word(header, 104) != SnfVersion) return StatusBadFile;

  info.allEncoded = Bit(Word(header, 4), 0);
  info.direction = static_cast<uint8_t>(Word(header, 8) & 3);
  info.noGlyphOverlap = Bit(Word(header, 12), 0);
  info.uniformMetrics = Bit(Word(header, 16), 0);
  info.terminalCell = Bit(Word(header, 20), 0);
  const uint32_t widthFlags = Word(header, 24);
  info.uniformWidth = Bit(widthFlags, 1);
  info.inkWithinCell = Bit(widthFlags, 2);
  info.hasInkMetrics = Bit(widthFlags, 3);
  // These keep the low 16 bits of each bound, whereas GlyphAreaBytes works from the full words.
  info.minColumn = static_cast<uint16_t>(Word(header, 28));
  info.maxColumn = static_cast<uint16_t>(Word(header, 32));
  info.minRow = static_cast<uint16_t>(Word(header, 36));
  info.maxRow = static_cast<uint16_t>(Word(header, 40));
  info.defaultChar = static_cast<uint16_t>(Word(header, 52));
  info.cellDescent = static_cast<int16_t>(Word(header, 56));
  info.cellAscent = static_cast<int16_t>(Word(header, 60));
  info.minMetrics = GlyphRecordMetrics(header + 64);
  info.maxMetrics = GlyphRecordMetrics(header + 80);
  info.greatestOverlap = 0;

  uint64_t glyphArea = 0;
  // A file that ends inside the glyphs is cut short, whatever follows.
  if (!GlyphAreaBytes(header, glyphArea) || !ByteSkip(c, glyphArea)) return StatusBadFile;
  if (const StatusCode status = ReadProperties(c, header, info); status != StatusSuccess) {
    return status;
  }
  if (info.hasInkMetrics) {
    // The minimum record comes first, directly after the property strings.
    uint8_t bounds[2 * GlyphRecordBytes];
    if (!ByteGetBytes(c, bounds, sizeof bounds)) return StatusBadFile;
    info.inkMinMetrics = GlyphRecordMetrics(bounds);
    info.inkMaxMetrics = GlyphRecordMetrics(bounds + GlyphRecordBytes);
  }
  return StatusSuccess;
}

}  // namespace

StatusCode ReadSnfFontInformation(FontInfo& info, FontStream& stream) {
  try {
    // The ink bounds stay as the caller had them when the file has none.
    FontInfo read;
    read.inkMinMetrics = info.inkMinMetrics;
    read.inkMaxMetrics = info.inkMaxMetrics;
    const StatusCode status = ReadInformation(read, stream);
    if (status == StatusSuccess) info = std::move(read);
    return status;
  } catch (const std::bad_alloc&) {
    return StatusFailure;
  }
}
