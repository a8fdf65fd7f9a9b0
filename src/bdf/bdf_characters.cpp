// The character section of a BDF file: CHARS, the glyph blocks and ENDFONT.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "bdf/bdf_hex.h"
#include "bdf/bdf_image_bound.h"
#include "bdf/bdf_read_failure.h"
#include "bdf/bdf_scan.h"
#include "font/glyph_geometry.h"

namespace {

// A modest first reservation: the glyph arrays grow as glyphs actually arrive, so a
// count from the file cannot size them beyond what the data fills.
constexpr int32_t MaxGlyphReservation = 65536;
constexpr size_t MaxNamePoolReservation = size_t{1} << 20;

// Glyph indices by code while the section is read: 256 rows of 256 columns, each row
// made on its first glyph; -1 where no glyph has the code.
class CodeRows {
 public:
  void Set(int32_t code, int32_t glyphIndex) {
    std::unique_ptr<int32_t[]>& row = rows_[static_cast<size_t>(code >> 8)];
    if (!row) {
      row = std::make_unique_for_overwrite<int32_t[]>(256);
      std::fill_n(row.get(), 256, -1);
    }
    row[static_cast<size_t>(code & 0xFF)] = glyphIndex;  // a later glyph replaces an earlier one
  }
  const int32_t* Row(int32_t row) const { return rows_[static_cast<size_t>(row)].get(); }

 private:
  std::array<std::unique_ptr<int32_t[]>, 256> rows_;
};

inline bool FitsInt16(int64_t v) { return v >= -32768 && v <= 32767; }

inline char CharAt(const BdfLine& line, int32_t i) { return i < line.length ? line.text[i] : '\0'; }

uint16_t ParseAttributes(const BdfLine& line) {
  // The value follows the keyword and one separator.
  int32_t i = std::min<int32_t>(11, line.length);
  while (i < line.length && (line.text[i] == ' ' || line.text[i] == '\t')) ++i;
  const uint8_t high = ParseHexByte(CharAt(line, i), CharAt(line, i + 1));
  const uint8_t low = ParseHexByte(CharAt(line, i + 2), CharAt(line, i + 3));
  return static_cast<uint16_t>(high << 8 | low);
}

void BuildEncodingTable(BitmapFont& bitmapFont, FontInfo& info, const CodeRows& rows) {
  info.allEncoded = true;
  if (info.minRow > info.maxRow) return;  // no glyph has a code
  const int32_t columns = static_cast<int32_t>(EncodingColumns(info));
  bitmapFont.encodingTable.assign(EncodingTableSize(info), nullptr);
  Glyph** entry = bitmapFont.encodingTable.data();
  for (int32_t r = info.minRow; r <= info.maxRow; ++r) {
    const int32_t* row = rows.Row(r);
    if (!row) {
      info.allEncoded = false;
      entry += columns;
      continue;
    }
    for (int32_t k = info.minColumn; k <= info.maxColumn; ++k, ++entry) {
      if (row[k] < 0) {
        info.allEncoded = false;
      } else {
        *entry = &bitmapFont.glyphs[static_cast<size_t>(row[k])];
      }
    }
  }
}

// The lines of a glyph block from STARTCHAR to BITMAP.
struct GlyphBlockHeader {
  std::string_view name;   // in the STARTCHAR line, valid until the next line is read
  bool digitName = false;  // one decimal digit, for QUAD_WIDTH
  bool xName = false;      // the letter x, for X_HEIGHT
  int32_t code = -1;       // -1 for an unencoded glyph
  int32_t scalableWidth = 0;
  int32_t advance = 0;
  int64_t w = 0, h = 0, xoff = 0, yoff = 0;
  int64_t bbxLine = 0;
  uint16_t attributes = 0;
};

// The STARTCHAR line, the current one: one word of at most 99 characters.
bool ReadGlyphName(BdfReadState& state, GlyphBlockHeader& block) {
  BdfCursor c = CursorOf(state.lines.line);
  MatchBdfKeyword(c, "STARTCHAR");
  const char* name = c.p;
  int32_t nameLength = 0;
  if (!ScanBdfWord(c, name, nameLength)) return FailBdfRead(state, "STARTCHAR without a name");
  if (nameLength > MaxBdfGlyphNameLength)
    return FailBdfRead(state, "glyph name longer than 99 characters");
  block.name = std::string_view(name, static_cast<size_t>(nameLength));
  block.digitName = nameLength == 1 && IsBdfDigit(name[0]);
  block.xName = nameLength == 1 && name[0] == 'x';
  return true;
}

bool ReadGlyphCode(BdfReadState& state, GlyphBlockHeader& block) {
  int32_t v[2];
  int count = 0;
  if (!NextBdfKeywordInts(state, "ENCODING", v, 2, count)) return false;
  if (count < 1) return FailBdfRead(state, "expected ENCODING");
  if (v[0] < -1 || (count == 2 && v[1] < -1))
    return FailBdfRead(state, "ENCODING value out of range");
  block.code = (count == 2 && v[0] == -1) ? v[1] : v[0];
  if (block.code > 0xFFFF) return FailBdfRead(state, "ENCODING value out of range");
  return true;
}

// SWIDTH or DWIDTH: "KEYWORD x 0".
template <size_t N>
bool ReadWidthLine(BdfReadState& state, const char (&keyword)[N], const char* expected,
                   const char* yNotZero, int32_t& x) {
  // The usual line, "KEYWORD x 0" and its line feed, taken straight from the block; any
  // other form is read below as before.
  BdfLineReader& lines = state.lines;
  FontStream& s = *lines.stream;
  if (s.remaining >= static_cast<int32_t>(N + 4)) {
    const char* const start = reinterpret_cast<const char*>(s.cursor);
    const char* const end = start + s.remaining;
    const char* p = start + N;
    int32_t value = 0;
    if (SameAsKeyword(start, keyword) && start[N - 1] == ' ' && ParseBdfInt(p, end, value) &&
        end - p >= 3 && p[0] == ' ' && p[1] == '0' && p[2] == '\n') {
      TakeBlockLine(lines, start, p + 2);
      x = value;
      return true;
    }
  }
  int32_t v[2];
  int count = 0;
  if (!NextBdfKeywordInts(state, keyword, v, 2, count)) return false;
  if (count != 2) return FailBdfRead(state, expected);
  if (v[1] != 0) return FailBdfRead(state, yNotZero);
  x = v[0];
  return true;
}

bool ReadGlyphBox(BdfReadState& state, GlyphBlockHeader& block) {
  int32_t v[4];
  int count = 0;
  if (!NextBdfKeywordInts(state, "BBX", v, 4, count)) return false;
  if (count != 4) return FailBdfRead(state, "expected BBX");
  block.bbxLine = state.lines.lineNumber;
  const int64_t w = v[0], h = v[1], xoff = v[2], yoff = v[3];
  if (w < 0 || h < 0) return FailBdfRead(state, "BBX width or height negative");
  // The box must fit the 16-bit metric fields, its width and height included.
  if (!FitsInt16(w) || !FitsInt16(h) || !FitsInt16(xoff) || !FitsInt16(xoff + w) ||
      !FitsInt16(h + yoff) || !FitsInt16(-yoff)) {
    return FailBdfRead(state, "BBX values beyond 16 bits");
  }
  block.w = w;
  block.h = h;
  block.xoff = xoff;
  block.yoff = yoff;
  return true;
}

// The optional ATTRIBUTES line and the BITMAP line.
bool ReadGlyphAttributes(BdfReadState& state, GlyphBlockHeader& block) {
  int32_t none = 0;
  if (TakePlainKeywordIntsLine(state.lines, "BITMAP", &none, 0) == 0)
    return true;  // the usual block
  if (!NextBdfLine(state)) return false;
  if (HasKeywordPrefix(state.lines.line, "ATTRIBUTES")) {
    block.attributes = ParseAttributes(state.lines.line);
    if (!NextBdfLine(state)) return false;
  }
  if (!HasKeywordPrefix(state.lines.line, "BITMAP")) return FailBdfRead(state, "expected BITMAP");
  return true;
}

bool ReadGlyphBlockHeader(BdfReadState& state, GlyphNames& names, GlyphBlockHeader& block) {
  if (!ReadGlyphName(state, block)) return false;
  AddGlyphName(names, block.name);  // before the next line replaces the STARTCHAR line
  return ReadGlyphCode(state, block) &&
         ReadWidthLine(state, "SWIDTH", "expected SWIDTH", "SWIDTH y value not 0",
                       block.scalableWidth) &&
         ReadWidthLine(state, "DWIDTH", "expected DWIDTH", "DWIDTH y value not 0", block.advance) &&
         ReadGlyphBox(state, block) && ReadGlyphAttributes(state, block);
}

// One glyph block, from its STARTCHAR line (the current one) to ENDCHAR, as glyph index.
bool ReadGlyphBlock(Font& font, BdfReadState& state, CodeRows& rows, int32_t index,
                    uint8_t bitOrder, uint8_t glyphPad, int64_t totals[4]) {
  GlyphBlockHeader block;
  BitmapFont& bitmapFont = *font.bitmapFont;
  if (!ReadGlyphBlockHeader(state, bitmapFont.extra->names, block)) return false;
  FontInfo& info = font.fontInfo;
  if (block.code >= 0) {
    const uint16_t row = static_cast<uint16_t>(block.code >> 8),
                   column = static_cast<uint16_t>(block.code & 0xFF);
    info.minRow = std::min(info.minRow, row);
    info.maxRow = std::max(info.maxRow, row);
    info.minColumn = std::min(info.minColumn, column);
    info.maxColumn = std::max(info.maxColumn, column);
    rows.Set(block.code, index);
  }
  const int64_t w = block.w, h = block.h, xoff = block.xoff, yoff = block.yoff;
  if (block.digitName) {
    ++state.digitGlyphCount;
    state.digitAdvanceSum = static_cast<int32_t>(static_cast<uint32_t>(state.digitAdvanceSum) +
                                                 static_cast<uint32_t>(block.advance));
  } else if (block.xName) {
    state.xGlyphHeight = static_cast<int32_t>(h + yoff > 0 ? h + yoff : h);
  }

  Glyph& glyph = bitmapFont.glyphs.emplace_back();
  bitmapFont.extra->scalableWidths.push_back(block.scalableWidth);
  glyph.glyphMetrics =
      CharMetrics{static_cast<int16_t>(xoff),          static_cast<int16_t>(xoff + w),
                  static_cast<int16_t>(block.advance), static_cast<int16_t>(h + yoff),
                  static_cast<int16_t>(-yoff),         block.attributes};
  // Checked before the image is allocated: its rows are not read yet.
  if (!ImageBytesAllowed(totals[3] + int64_t{PaddedRowBytes(static_cast<int32_t>(w), 8)} * h,
                         BdfBytesRead(state.lines))) {
    return FailBdfReadAt(state, block.bbxLine, ImageBoundFailure);
  }
  return ReadGlyphBitmap(glyph, bitmapFont.images, state, bitOrder, glyphPad, totals);
}

}  // namespace

bool ReadBdfCharacters(Font& font, BdfReadState& state, uint8_t bitOrder, uint8_t glyphPad) {
  BitmapFont& bitmapFont = *font.bitmapFont;
  BitmapFontExtra& extra = *bitmapFont.extra;
  FontInfo& info = font.fontInfo;
  BdfLineReader& lines = state.lines;
  int64_t totals[4] = {0, 0, 0, 0};
  CodeRows rows;

  if (!NextBdfLine(state)) return false;
  int32_t announced = 0;
  if (ScanBdfKeywordInts(lines.line, "CHARS", &announced, 1) != 1) {
    return FailBdfRead(state, "expected CHARS");
  }
  if (announced < 1) return FailBdfRead(state, "CHARS below 1");
  const size_t reservation = static_cast<size_t>(std::min(announced, MaxGlyphReservation));
  bitmapFont.glyphs.reserve(reservation);
  extra.names.starts.reserve(reservation);
  extra.scalableWidths.reserve(reservation);

  bool haveLine = ReadBdfLine(lines);
  info.minRow = info.minColumn = 256;
  info.maxRow = info.maxColumn = 0;
  int32_t stored = 0;
  while (stored < announced && haveLine && HasKeywordPrefix(lines.line, "STARTCHAR")) {
    if (!ReadGlyphBlock(font, state, rows, stored, bitOrder, glyphPad, totals)) return false;
    // Names of one font are much alike: room for all at the first one's length, so that the
    // pool is not copied each time it doubles.
    if (++stored == 1) {
      extra.names.pool.reserve(
          std::min(reservation * extra.names.pool.size(), MaxNamePoolReservation));
    }
    haveLine = ReadBdfLine(lines);
  }

  if (stored != announced) {
    if (!haveLine) return FailBdfLineMissing(state);
    return FailBdfRead(state, "fewer glyphs than CHARS announced");
  }
  if (!haveLine) return FailBdfLineMissing(state);
  if (HasKeywordPrefix(lines.line, "STARTCHAR"))
    return FailBdfRead(state, "more glyphs than CHARS announced");
  if (!HasKeywordPrefix(lines.line, "ENDFONT")) return FailBdfRead(state, "expected ENDFONT");

  for (int p = 0; p < 4; ++p) {
    if (totals[p] > std::numeric_limits<int32_t>::max()) {
      return FailBdfRead(state, "glyph images too large");
    }
    extra.bitmapBytesByPad[p] = static_cast<int32_t>(totals[p]);
  }
  bitmapFont.glyphCount = stored;
  BuildEncodingTable(bitmapFont, info, rows);
  return true;
}
