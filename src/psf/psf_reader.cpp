// A whole console font read: the header checked against the file's size, the glyphs taken
// as full cells, the Unicode table into codes and the font's own code lists.
#include "psf/psf_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "bytes/byte_reader.h"
#include "font/font_assembly.h"
#include "platform/whole_stream.h"
#include "psf/psf_format.h"

namespace {

// Far beyond any console font (65,536 glyphs of 64 x 128 take 64 MiB).
constexpr uint64_t MaxPsfFileBytes = uint64_t{256} << 20;

struct PsfLayout {
  PsfHeaderFacts facts;
  uint64_t rowBytes = 0;
  uint64_t glyphBytes = 0;
  uint64_t glyphsStart = 0;
  uint64_t tableStart = 0;  // just after the glyphs
};

uint32_t Lsb32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool ParseLayout(const uint8_t* data, size_t size, PsfLayout& layout, std::string& why) {
  PsfHeaderFacts& facts = layout.facts;
  if (!ReadPsfHeaderFacts(data, size, facts)) {
    why = size >= 2 && std::memcmp(data, Psf1Magic, 2) == 0 ? "the PSF1 header is cut short"
                                                             : "the PSF2 header is cut short";
    return false;
  }
  if (facts.version == 1) {
    layout.glyphsStart = Psf1HeaderSize;
  } else {
    const uint32_t headerSize = Lsb32(data + 8);
    const uint32_t glyphBytes = Lsb32(data + 20);
    if (headerSize < PsfHeaderSize || headerSize > size) {
      why = "the PSF2 header size " + std::to_string(headerSize) + " lies outside the file";
      return false;
    }
    if (facts.width == 0 || facts.height == 0 || facts.width > 32767 || facts.height > 32767) {
      why = "the PSF2 glyph size " + std::to_string(facts.width) + "x" +
            std::to_string(facts.height) + " is empty or too large";
      return false;
    }
    if (uint64_t{glyphBytes} != uint64_t{facts.height} * ((facts.width + 7) / 8)) {
      why = "the PSF2 header gives " + std::to_string(glyphBytes) + " bytes a glyph for " +
            std::to_string(facts.width) + "x" + std::to_string(facts.height) + " pixels";
      return false;
    }
    if (facts.glyphs == 0) {
      why = "the PSF2 header gives no glyphs";
      return false;
    }
    layout.glyphsStart = headerSize;
  }
  if (facts.height == 0) {
    why = "the PSF1 header gives glyphs of no rows";
    return false;
  }
  layout.rowBytes = (facts.width + 7) / 8;
  layout.glyphBytes = layout.rowBytes * facts.height;
  layout.tableStart = layout.glyphsStart + uint64_t{facts.glyphs} * layout.glyphBytes;
  if (layout.tableStart > size) {
    why = "the file ends within the glyphs: " + std::to_string(facts.glyphs) + " glyphs of " +
          std::to_string(layout.glyphBytes) + " bytes need " +
          std::to_string(layout.tableStart - layout.glyphsStart) + ", the file holds " +
          std::to_string(size - std::min<uint64_t>(size, layout.glyphsStart));
    return false;
  }
  return true;
}

// One UTF-8 character of a PSF2 entry; false when the bytes are no well-formed character.
bool GetUtf8(ByteReader& c, uint8_t first, uint32_t& codePoint) {
  int extra = first < 0x80 ? 0 : first >= 0xF0 && first < 0xF5 ? 3 : first >= 0xE0 ? 2
                           : first >= 0xC2 ? 1 : -1;
  if (extra < 0) return false;
  codePoint = extra == 0 ? first : first & (0x3Fu >> extra);
  for (int i = 0; i < extra; ++i) {
    uint8_t b = 0;
    if (!ByteGetByte(c, b) || (b & 0xC0) != 0x80) return false;
    codePoint = codePoint << 6 | (b & 0x3F);
  }
  static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
  return codePoint >= Least[extra] && codePoint <= 0x10FFFF;
}

// The next item of a glyph's entry: a code point, CodeSequenceMark or the end of the entry.
enum class Item { CodePoint, Sequence, End, Broken };

Item NextItem(ByteReader& c, bool psf1, uint32_t& codePoint) {
  if (psf1) {
    uint16_t v = 0;
    if (!ByteGet16(c, v)) return Item::Broken;
    codePoint = v;
    return v == Psf1EntryEnd ? Item::End : v == Psf1SequenceStart ? Item::Sequence
                                                                  : Item::CodePoint;
  }
  uint8_t b = 0;
  if (!ByteGetByte(c, b)) return Item::Broken;
  if (b == PsfEntryEnd) return Item::End;
  if (b == PsfSequenceStart) return Item::Sequence;
  return GetUtf8(c, b, codePoint) ? Item::CodePoint : Item::Broken;
}

bool ReadUnicodeTable(const uint8_t* data, size_t size, const PsfLayout& layout,
                      GlyphCodeLists& lists, std::string& why) {
  ByteReader c = ByteReaderOnBytes(data, size);
  c.position = layout.tableStart;
  const bool psf1 = layout.facts.version == 1;
  const uint32_t count = layout.facts.glyphs;
  lists.starts.reserve(count);
  for (uint32_t glyph = 0; glyph < count; ++glyph) {
    lists.starts.push_back(static_cast<uint32_t>(lists.items.size()));
    for (;;) {
      const uint64_t at = c.position;
      uint32_t codePoint = 0;
      const Item item = NextItem(c, psf1, codePoint);
      if (item == Item::End) break;
      if (item == Item::Broken) {
        why = at >= size ? "the Unicode table ends within the entry of glyph " +
                               std::to_string(glyph) + " of " + std::to_string(count)
                         : "the Unicode table holds no well-formed code point at byte " +
                               std::to_string(at) + " (glyph " + std::to_string(glyph) + ")";
        return false;
      }
      lists.items.push_back(item == Item::Sequence ? CodeSequenceMark : codePoint);
    }
  }
  return true;
}

bool RowHasInk(const uint8_t* row, uint64_t rowBytes) {
  for (uint64_t i = 0; i < rowBytes; ++i) {
    if (row[i] != 0) return true;
  }
  return false;
}

// Rows above the baseline: under the ink of most of the capital letters.
int32_t FindAscent(const uint8_t* glyphs, const PsfLayout& layout,
                   const std::vector<int32_t>& capitals) {
  const int32_t height = static_cast<int32_t>(layout.facts.height);
  std::vector<int32_t> bottoms(static_cast<size_t>(height), 0);
  bool any = false;
  for (const int32_t glyph : capitals) {
    const uint8_t* image = glyphs + static_cast<uint64_t>(glyph) * layout.glyphBytes;
    for (int32_t r = height - 1; r >= 0; --r) {
      if (RowHasInk(image + static_cast<uint64_t>(r) * layout.rowBytes, layout.rowBytes)) {
        ++bottoms[static_cast<size_t>(r)];
        any = true;
        break;
      }
    }
  }
  if (!any) return height - height / 4;
  return static_cast<int32_t>(std::max_element(bottoms.begin(), bottoms.end()) - bottoms.begin()) + 1;
}

std::string GlyphNameOf(std::span<const uint32_t> list, uint32_t index, bool table) {
  char name[24];
  if (!table) {
    std::snprintf(name, sizeof name, "glyph%u", static_cast<unsigned>(index));
  } else if (list.empty() || list.front() == CodeSequenceMark) {
    std::snprintf(name, sizeof name, "glyph%u", static_cast<unsigned>(index));
  } else {
    std::snprintf(name, sizeof name, list.front() > 0xFFFF ? "u%X" : "uni%04X",
                  static_cast<unsigned>(list.front()));
  }
  return name;
}

void AddProperties(FontAssembly& font, const PsfLayout& layout, bool unicode, int32_t ascent) {
  const int32_t width = static_cast<int32_t>(layout.facts.width);
  const int32_t height = static_cast<int32_t>(layout.facts.height);
  const int32_t pointSize = static_cast<int32_t>(std::lround(height * 10 * PointsPerInch / 75));
  const char* registry = unicode ? "ISO10646" : "psf";
  const char* encoding = unicode ? "1" : "glyphindex";
  char name[160];
  std::snprintf(name, sizeof name, "-misc-console-medium-r-normal--%d-%d-75-75-c-%d-%s-%s",
                static_cast<int>(height), static_cast<int>(pointSize),
                static_cast<int>(width * 10), registry, encoding);
  font.AddNameProperties(name, {"misc", "console", "medium", "r", "normal", "", height,
                                pointSize, 75, 75, "C", width * 10, registry, encoding});
  font.SetCell(static_cast<int16_t>(ascent), static_cast<int16_t>(height - ascent));
}

bool ReadFont(Font& font, const uint8_t* data, size_t size, const GlyphFormat& format,
              std::string& why) {
  PsfLayout layout;
  if (!ParseLayout(data, size, layout, why)) return false;
  const PsfHeaderFacts& facts = layout.facts;
  GlyphCodeLists lists;
  if (facts.unicodeTable && !ReadUnicodeTable(data, size, layout, lists, why)) return false;

  const uint8_t* glyphs = data + layout.glyphsStart;
  std::vector<int32_t> capitals;
  for (uint32_t i = 0; i < facts.glyphs; ++i) {
    if (!facts.unicodeTable) {
      if (i >= 'A' && i <= 'Z') capitals.push_back(static_cast<int32_t>(i));
      continue;
    }
    for (const uint32_t c : GlyphCodeList(lists, i)) {
      if (c == CodeSequenceMark) break;
      if (c >= 'A' && c <= 'Z') capitals.push_back(static_cast<int32_t>(i));
    }
  }
  const int32_t width = static_cast<int32_t>(facts.width);
  const int32_t height = static_cast<int32_t>(facts.height);
  const int32_t ascent = FindAscent(glyphs, layout, capitals);
  const CharMetrics cell{0,
                         static_cast<int16_t>(width),
                         static_cast<int16_t>(width),
                         static_cast<int16_t>(ascent),
                         static_cast<int16_t>(height - ascent),
                         0};
  const int32_t scalableWidth = static_cast<int32_t>(std::lround(width * 1000.0 / height));

  FontAssembly assembly(format);
  assembly.Reserve(facts.glyphs);
  AddProperties(assembly, layout, facts.unicodeTable, ascent);
  bool replacement = false;
  for (uint32_t i = 0; i < facts.glyphs; ++i) {
    const std::span<const uint32_t> list =
        facts.unicodeTable ? GlyphCodeList(lists, i) : std::span<const uint32_t>();
    const int32_t glyph = assembly.AddGlyph(cell, glyphs + uint64_t{i} * layout.glyphBytes,
                                            GlyphNameOf(list, i, facts.unicodeTable),
                                            scalableWidth);
    if (!facts.unicodeTable) {
      assembly.AddCode(i, glyph);
      continue;
    }
    for (const uint32_t c : list) {
      if (c == CodeSequenceMark) break;  // sequences live in the code lists only
      assembly.AddCode(c, glyph);        // a code point beyond 16 bits, too
      replacement |= c == 0xFFFD;
    }
  }
  if (replacement) assembly.SetDefaultChar(0xFFFD);
  if (facts.unicodeTable) assembly.SetCodeLists(std::move(lists));
  return assembly.Finish(font, why);
}

}  // namespace

bool ReadPsfHeaderFacts(const uint8_t* data, size_t n, PsfHeaderFacts& facts) {
  facts = PsfHeaderFacts{};
  if (n >= Psf1HeaderSize && std::memcmp(data, Psf1Magic, 2) == 0) {
    const uint8_t mode = data[2];
    facts.version = 1;
    facts.glyphs = (mode & Psf1Mode512) != 0 ? 512 : 256;
    facts.width = 8;
    facts.height = data[3];
    facts.unicodeTable = (mode & (Psf1ModeHasTable | Psf1ModeHasSequences)) != 0;
    facts.sequences = (mode & Psf1ModeHasSequences) != 0;
    return true;
  }
  if (n >= PsfHeaderSize && std::memcmp(data, PsfMagic, 4) == 0) {
    facts.version = 2;
    facts.unicodeTable = (Lsb32(data + 12) & PsfHasUnicodeTable) != 0;
    facts.glyphs = Lsb32(data + 16);
    facts.height = Lsb32(data + 24);
    facts.width = Lsb32(data + 28);
    return true;
  }
  return false;
}

bool IsPsfContent(const uint8_t* head, size_t n) {
  return (n >= 2 && std::memcmp(head, Psf1Magic, 2) == 0) ||
         (n >= 4 && std::memcmp(head, PsfMagic, 4) == 0);
}

StatusCode ReadPsfFont(Font& font, FontStream& stream, const GlyphFormat& layout,
                       Failure* failure) {
  font = Font{};
  std::string why;
  bool ok = false;
  try {
    ByteBuffer bytes;
    Failure read;
    ok = ReadWholeFontStream(stream, bytes, MaxPsfFileBytes, &read);
    if (!ok) why = std::move(read.reason);
    ok = ok && ReadFont(font, bytes.data(), bytes.size(), layout, why);
  } catch (const std::bad_alloc&) {
    why = "out of memory";
    ok = false;
  }
  if (ok) return StatusSuccess;
  font = Font{};
  if (failure != nullptr) {
    failure->code = StatusFailure;
    failure->reason = why.empty() ? "not a valid PSF font" : why;
  }
  return StatusFailure;
}
