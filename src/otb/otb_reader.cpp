// A strike of an sfnt read whole: the directory, the bitmap tables, then cmap, name, OS/2,
// head and post for the codes and properties of the font.
#include "otb/otb_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

#include "bytes/byte_reader.h"
#include "font/font_assembly.h"
#include "otb/otb_cmap_reader.h"
#include "otb/otb_strike_reader.h"
#include "platform/whole_stream.h"
#include "sfnt/head_table.h"
#include "sfnt/name_table.h"
#include "sfnt/os2_table.h"
#include "sfnt/post_table.h"
#include "sfnt/sfnt_directory.h"

namespace {

constexpr uint64_t MaxOtbFileBytes = uint64_t{1} << 30;

bool IsSfntVersion(uint32_t v) {
  return v == 0x00010000 || v == SfntTagOf("true") || v == SfntTagOf("OTTO");
}

struct SfntFile {
  const uint8_t* data = nullptr;
  size_t size = 0;
  SfntDirectory directory;

  // The table's bytes; none when the file has no such table.
  bool Table(SfntTag tag, const uint8_t*& bytes, size_t& length) const {
    const SfntTableRecord* record = FindSfntTable(directory, tag);
    if (record == nullptr) return false;
    bytes = data + record->offset;
    length = record->length;
    return true;
  }
  bool Has(SfntTag tag) const { return FindSfntTable(directory, tag) != nullptr; }

  template <typename R>
  bool Record(R& record) const {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    if (!Table(R::Tag, bytes, length)) return false;
    ByteReader in = ByteReaderOnBytes(bytes, length);
    in.msbFirst = true;
    return SfntReadRecord(in, record);
  }
};

bool OpenSfnt(const uint8_t* data, size_t size, SfntFile& file, std::string& why) {
  file.data = data;
  file.size = size;
  ByteReader in = ByteReaderOnBytes(data, size);
  Failure failure;
  if (!ReadSfntDirectory(in, file.directory, &failure)) {
    why = failure.reason;
    return false;
  }
  if (!IsSfntVersion(file.directory.header.sfntVersion)) {
    why = "not an sfnt font";
    return false;
  }
  if (file.Has(SfntTagOf("CBDT")) || file.Has(SfntTagOf("CBLC"))) {
    why = "the font's bitmaps are colour ones (CBLC and CBDT), which are not read";
    return false;
  }
  if (!file.Has(SfntTagOf("EBLC")) || !file.Has(SfntTagOf("EBDT"))) {
    why = "the font has no bitmap strike (EBLC and EBDT)";
    return false;
  }
  return true;
}

OtbBitmapTables BitmapTables(const SfntFile& file) {
  OtbBitmapTables t;
  file.Table(SfntTagOf("EBLC"), t.eblc, t.eblcSize);
  file.Table(SfntTagOf("EBDT"), t.ebdt, t.ebdtSize);
  return t;
}

// The strings of name: the Windows Unicode ones, else the Macintosh Roman ones, as UTF-8.
std::map<uint16_t, std::string> ReadNames(const SfntFile& file) {
  std::map<uint16_t, std::string> names;
  const uint8_t* table = nullptr;
  size_t length = 0;
  if (!file.Table(SfntTagOf("name"), table, length)) return names;
  ByteReader in = ByteReaderOnBytes(table, length);
  in.msbFirst = true;
  NameHeader header;
  if (!SfntReadRecord(in, header) || !ByteRoomFor(in, header.count, SfntRecordBytes<NameRecord>()))
    return names;
  std::map<uint16_t, int> rankOf;
  for (uint16_t i = 0; i < header.count; ++i) {
    NameRecord r;
    SfntReadRecord(in, r);
    const int rank = r.platformID == 3 && r.encodingID == 1 ? (r.languageID == 0x409 ? 3 : 2)
                     : r.platformID == 1 && r.encodingID == 0 ? 1
                                                              : 0;
    const uint64_t at = uint64_t{header.stringOffset} + r.stringOffset;
    if (rank == 0 || at + r.length > length || rank <= rankOf[r.nameID]) continue;
    std::string text;
    const uint8_t* p = table + at;
    if (r.platformID == 3) {
      for (uint32_t k = 0; k + 1 < r.length; k += 2) {
        uint32_t c = uint32_t{p[k]} << 8 | p[k + 1];
        if (c >= 0xD800 && c <= 0xDBFF && k + 3 < r.length) {
          const uint32_t low = uint32_t{p[k + 2]} << 8 | p[k + 3];
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          k += 2;
        }
        if (c < 0x80) {
          text += static_cast<char>(c);
        } else if (c < 0x800) {
          text += static_cast<char>(0xC0 | c >> 6);
          text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
          text += static_cast<char>(0xE0 | c >> 12);
          text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
          text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
          text += static_cast<char>(0xF0 | c >> 18);
          text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
          text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
          text += static_cast<char>(0x80 | (c & 0x3F));
        }
      }
    } else {
      for (uint32_t k = 0; k < r.length; ++k) text += p[k] < 0x80 ? static_cast<char>(p[k]) : '?';
    }
    names[r.nameID] = text;
    rankOf[r.nameID] = rank;
  }
  return names;
}

std::string NameOf(const std::map<uint16_t, std::string>& names, uint16_t preferred,
                   uint16_t fallback) {
  auto it = names.find(preferred);
  if (it == names.end() || it->second.empty()) it = names.find(fallback);
  return it != names.end() ? it->second : std::string();
}

// An XLFD field holds no hyphen.
std::string FieldText(std::string text) {
  std::replace(text.begin(), text.end(), '-', ' ');
  return text;
}

const char* WeightName(uint16_t weightClass) {
  static constexpr struct {
    uint16_t upTo;
    const char* name;
  } Names[] = {{150, "Thin"},   {250, "ExtraLight"}, {325, "Light"},     {375, "SemiLight"},
               {450, "Medium"}, {550, "Medium"},     {650, "DemiBold"},  {750, "Bold"},
               {850, "ExtraBold"}, {1000, "Black"}};
  for (const auto& n : Names) {
    if (weightClass <= n.upTo) return n.name;
  }
  return "Black";
}

const char* WidthName(uint16_t widthClass) {
  static constexpr const char* Names[] = {"Normal",       "UltraCondensed", "ExtraCondensed",
                                          "Condensed",    "SemiCondensed",  "Normal",
                                          "SemiExpanded", "Expanded",       "ExtraExpanded",
                                          "UltraExpanded"};
  return widthClass <= 9 ? Names[widthClass] : "Normal";
}

struct StrikeFont {
  const SfntFile& file;
  const BitmapSizeRecord& size;
  OtbStrikeGlyphs strike;
  std::vector<std::pair<uint32_t, uint16_t>> codes;
};

void AddProperties(FontAssembly& font, const StrikeFont& s, int16_t ascent, int16_t descent) {
  const std::map<uint16_t, std::string> names = ReadNames(s.file);
  Os2Table os2;
  const bool haveOs2 = s.file.Record(os2);
  const std::string family = FieldText(NameOf(names, 16, 1).empty() ? "Unnamed" : NameOf(names, 16, 1));
  const std::string style = NameOf(names, 17, 2);
  const bool italic = haveOs2 ? (os2.fsSelection & Os2Italic) != 0
                              : style.find("Italic") != std::string::npos;
  const bool oblique = haveOs2 ? (os2.fsSelection & Os2Oblique) != 0
                               : style.find("Oblique") != std::string::npos;
  const bool bold = style.find("Bold") != std::string::npos;
  const char* weight = haveOs2 ? WeightName(os2.usWeightClass) : bold ? "Bold" : "Medium";
  const char* width = haveOs2 ? WidthName(os2.usWidthClass) : "Normal";
  const char* slant = oblique ? "O" : italic ? "I" : "R";

  const int32_t ppem = s.size.ppemY;
  int64_t advanceSum = 0;
  bool oneAdvance = true, inCell = true;
  for (const OtbStrikeGlyph& g : s.strike.glyphs) {
    advanceSum += g.advance;
    oneAdvance = oneAdvance && g.advance == s.strike.glyphs.front().advance;
    inCell = inCell && g.bearingX >= 0 && g.bearingX + g.width <= g.advance &&
             g.bearingY <= ascent && g.height - g.bearingY <= descent;
  }
  const char* spacing = !oneAdvance ? "P" : inCell ? "C" : "M";
  const int32_t averageWidth = s.strike.glyphs.empty() ? 0
      : static_cast<int32_t>(std::lround(static_cast<double>(advanceSum) * 10.0 / static_cast<double>(s.strike.glyphs.size())));
  const int32_t pointSize = static_cast<int32_t>(std::lround(ppem * 10 * PointsPerInch / 75));
  const std::string foundry = "misc";
  char name[512];
  std::snprintf(name, sizeof name, "-%s-%s-%s-%s-%s--%d-%d-75-75-%c-%d-ISO10646-1",
                foundry.c_str(), family.c_str(), weight, slant, width, static_cast<int>(ppem),
                static_cast<int>(pointSize), spacing[0], static_cast<int>(averageWidth));
  font.AddNameProperties(name, {foundry.c_str(), family.c_str(), weight, slant, width, "", ppem,
                                pointSize, 75, 75, spacing, averageWidth, "ISO10646", "1"});
  if (const auto copyright = names.find(0); copyright != names.end())
    font.AddString("COPYRIGHT", copyright->second);
  HeadTable head;
  PostTable post;
  if (s.file.Record(head) && s.file.Record(post) && head.unitsPerEm != 0) {
    const auto pixels = [&](int32_t units) {
      return static_cast<int32_t>(std::lround(double(units) * ppem / head.unitsPerEm));
    };
    font.AddInteger("UNDERLINE_POSITION", pixels(post.underlinePosition));
    font.AddInteger("UNDERLINE_THICKNESS", std::max(1, pixels(post.underlineThickness)));
  }
  font.SetCell(ascent, descent);
}

// The code point's name, ".notdef" for glyph 0 without one, else "glyph" and the id.
std::string_view GlyphNameOf(uint32_t code, uint16_t glyphId, char (&text)[16]) {
  if (code != 0xFFFFFFFFu) return CodePointGlyphName(code, text);
  if (glyphId == 0) return ".notdef";
  const int n = std::snprintf(text, sizeof text, "glyph%u", static_cast<unsigned>(glyphId));
  return {text, static_cast<size_t>(n)};
}

bool AssembleStrike(Font& font, const StrikeFont& s, const GlyphFormat& layout, std::string& why) {
  // The line metrics, else the glyphs' extent.
  int16_t ascent = s.size.hori.ascender, descent = static_cast<int16_t>(-s.size.hori.descender);
  if (ascent == 0 && descent == 0) {
    for (const OtbStrikeGlyph& g : s.strike.glyphs) {
      ascent = std::max<int16_t>(ascent, g.bearingY);
      descent = std::max<int16_t>(descent, static_cast<int16_t>(g.height - g.bearingY));
    }
  }
  FontAssembly assembly(layout);
  assembly.Reserve(s.strike.glyphs.size());
  AddProperties(assembly, s, ascent, descent);
  // Model index per glyph id.
  std::vector<int32_t> indexOf(65536, -1);
  std::vector<uint32_t> firstCode(65536, 0xFFFFFFFFu);
  for (const auto& [code, id] : s.codes) firstCode[id] = std::min(firstCode[id], code);
  char nameText[16];
  for (const OtbStrikeGlyph& g : s.strike.glyphs) {
    const uint32_t code = firstCode[g.glyphId];
    const std::string_view name = GlyphNameOf(code, g.glyphId, nameText);
    const CharMetrics box{g.bearingX,
                          static_cast<int16_t>(g.bearingX + g.width),
                          g.advance,
                          g.bearingY,
                          static_cast<int16_t>(g.height - g.bearingY),
                          0};
    const int32_t ppem = s.size.ppemY;
    const int32_t scalableWidth = ppem == 0 ? 0 : (g.advance * 1000 + ppem / 2) / ppem;
    indexOf[g.glyphId] = assembly.AddGlyph(box, s.strike.pixels.data() + g.rowsAt, name,
                                           scalableWidth);
  }
  for (const auto& [code, id] : s.codes) {
    if (indexOf[id] >= 0) assembly.AddCode(code, indexOf[id]);
  }
  if (indexOf[0] >= 0 && firstCode[0] <= 0xFFFF)
    assembly.SetDefaultChar(static_cast<uint16_t>(firstCode[0]));
  return assembly.Finish(font, why);
}

std::string SizesText(const std::vector<BitmapSizeRecord>& sizes) {
  std::string text;
  for (const BitmapSizeRecord& s : sizes) text += (text.empty() ? "" : ", ") + std::to_string(s.ppemY);
  return text;
}

bool ReadStrike(Font& font, const uint8_t* data, size_t size, const GlyphFormat& layout, int ppem,
                std::string& why) {
  SfntFile file;
  if (!OpenSfnt(data, size, file, why)) return false;
  const OtbBitmapTables tables = BitmapTables(file);
  std::vector<BitmapSizeRecord> sizes;
  if (!ReadOtbStrikeSizes(tables, sizes, why)) return false;
  if (sizes.empty()) {
    why = "the font's EBLC holds no strike";
    return false;
  }
  const BitmapSizeRecord* chosen = &sizes.front();
  if (ppem != 0) {
    chosen = nullptr;
    for (const BitmapSizeRecord& s : sizes) {
      if (s.ppemY == ppem) chosen = &s;
    }
    if (chosen == nullptr) {
      why = "the font has no " + std::to_string(ppem) + "-pixel strike (it has " +
            SizesText(sizes) + ")";
      return false;
    }
  }
  StrikeFont strike{file, *chosen, {}, {}};
  if (!ReadOtbStrikeGlyphs(tables, *chosen, strike.strike, why)) return false;
  const uint8_t* cmap = nullptr;
  size_t cmapSize = 0;
  if (file.Table(SfntTagOf("cmap"), cmap, cmapSize) && !ReadOtbCmap(cmap, cmapSize, strike.codes, why))
    return false;
  if (strike.strike.glyphs.empty()) {
    why = "the " + std::to_string(chosen->ppemY) + "-pixel strike holds no glyph";
    return false;
  }
  return AssembleStrike(font, strike, layout, why);
}

template <typename Steps>
StatusCode RunRead(Font* font, FontStream& stream, Failure* failure, Steps&& steps) {
  if (font != nullptr) *font = Font{};
  std::string why;
  bool ok = false;
  try {
    ByteBuffer bytes;
    Failure read;
    ok = ReadWholeFontStream(stream, bytes, MaxOtbFileBytes, &read);
    if (!ok) why = std::move(read.reason);
    ok = ok && steps(bytes.data(), bytes.size(), why);
  } catch (const std::bad_alloc&) {
    why = "out of memory";
    ok = false;
  }
  if (ok) return StatusSuccess;
  if (font != nullptr) *font = Font{};
  if (failure != nullptr) {
    failure->code = StatusFailure;
    failure->reason = why.empty() ? "not a valid OTB font" : why;
  }
  return StatusFailure;
}

}  // namespace

bool IsOtbContent(const uint8_t* head, size_t n) {
  if (n < 12) return false;
  ByteReader in = ByteReaderOnBytes(head, n);
  SfntDirectory directory;
  // The directory's records as far as the first bytes hold them.
  in.msbFirst = true;
  if (!SfntReadRecord(in, directory.header) || !IsSfntVersion(directory.header.sfntVersion))
    return false;
  for (uint16_t i = 0; i < directory.header.numTables; ++i) {
    SfntTableRecord record;
    if (!SfntReadRecord(in, record)) return false;
    if (record.tag == SfntTagOf("EBLC")) return true;
  }
  return false;
}

bool ReadOtbFileFacts(const uint8_t* data, size_t size, OtbFileFacts& facts, std::string& why) {
  facts = OtbFileFacts{};
  SfntFile file;
  if (!OpenSfnt(data, size, file, why)) return false;
  std::vector<BitmapSizeRecord> sizes;
  if (!ReadOtbStrikeSizes(BitmapTables(file), sizes, why)) return false;
  for (const BitmapSizeRecord& s : sizes) facts.strikes.push_back(s.ppemY);
  const std::map<uint16_t, std::string> names = ReadNames(file);
  facts.family = NameOf(names, 16, 1);
  facts.style = NameOf(names, 17, 2);
  HeadTable head;
  if (file.Record(head)) facts.unitsPerEm = head.unitsPerEm;
  const uint8_t* maxp = nullptr;
  size_t maxpSize = 0;
  if (file.Table(SfntTagOf("maxp"), maxp, maxpSize) && maxpSize >= 6) facts.glyphs = uint32_t{maxp[4]} << 8 | maxp[5];
  const uint8_t* cmap = nullptr;
  size_t cmapSize = 0;
  std::vector<std::pair<uint32_t, uint16_t>> codes;
  if (file.Table(SfntTagOf("cmap"), cmap, cmapSize) && ReadOtbCmap(cmap, cmapSize, codes, why))
    facts.codes = codes.size();
  // An empty glyf, as some bitmap-only files carry, holds no outline.
  const SfntTableRecord* glyf = FindSfntTable(file.directory, SfntTagOf("glyf"));
  facts.outlines = (glyf != nullptr && glyf->length > 0) || file.Has(SfntTagOf("CFF ")) ||
                   file.Has(SfntTagOf("CFF2"));
  why.clear();
  return true;
}

StatusCode ReadOtbStrike(Font& font, FontStream& stream, const GlyphFormat& layout, int ppem,
                         Failure* failure) {
  return RunRead(&font, stream, failure, [&](const uint8_t* data, size_t size, std::string& why) {
    return ReadStrike(font, data, size, layout, ppem, why);
  });
}

StatusCode ReadOtbFont(Font& font, FontStream& stream, const GlyphFormat& layout,
                       Failure* failure) {
  return ReadOtbStrike(font, stream, layout, 0, failure);
}

bool ReadOtbStrikeList(FontStream& stream, std::vector<int>& ppems, Failure* failure) {
  return RunRead(nullptr, stream, failure, [&](const uint8_t* data, size_t size, std::string& why) {
           OtbFileFacts facts;
           if (!ReadOtbFileFacts(data, size, facts, why)) return false;
           ppems = facts.strikes;
           return true;
         }) == StatusSuccess;
}
