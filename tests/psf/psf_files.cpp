#include "psf/psf_files.h"

#include <gtest/gtest.h>

#include <sstream>

#include "bdf/bdf_reader.h"
#include "font/font_files.h"
#include "platform/font_stream.h"
#include "psf/psf_writer.h"
#include "support/test_support.h"
#include "tools/unifont_bdf.h"

namespace psffiles {
namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

// One UTF-8 sequence from p, or false when it is malformed.
bool DecodeUtf8(const std::vector<uint8_t>& b, size_t& p, uint32_t& c) {
  const uint8_t lead = b[p++];
  int more = lead < 0x80             ? 0
             : (lead & 0xE0) == 0xC0 ? 1
             : (lead & 0xF0) == 0xE0 ? 2
             : (lead & 0xF8) == 0xF0 ? 3
                                     : -1;
  if (more < 0) return false;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // more bytes. C2 A0 gives 2, then 2 << 6 | 0x20 = 0xA0.
  c = more == 0 ? lead : lead & (0x3Fu >> more);
  for (; more > 0; --more) {
    if (p >= b.size() || (b[p] & 0xC0) != 0x80) return false;
    c = c << 6 | (b[p++] & 0x3Fu);
  }
  return true;
}

}  // namespace

bool ParsePsf(const std::vector<uint8_t>& bytes, PsfFile& file, std::string& why) {
  static const uint8_t magic[4] = {0x72, 0xB5, 0x4A, 0x86};
  if (bytes.size() < 32 || !std::equal(magic, magic + 4, bytes.begin())) {
    why = "no PSF2 header";
    return false;
  }
  file.version = Le32(bytes, 4);
  file.headerSize = Le32(bytes, 8);
  file.flags = Le32(bytes, 12);
  file.count = Le32(bytes, 16);
  file.charSize = Le32(bytes, 20);
  file.height = Le32(bytes, 24);
  file.width = Le32(bytes, 28);
  size_t p = file.headerSize;
  // The product is taken in 64 bits, since two large 32-bit header fields could wrap to a small
  // size and pass.
  if (uint64_t{file.count} * file.charSize + p > bytes.size()) {
    why = "the glyphs run past the end";
    return false;
  }
  for (uint32_t i = 0; i < file.count; ++i, p += file.charSize) {
    file.glyphs.emplace_back(bytes.begin() + static_cast<long>(p),
                             bytes.begin() + static_cast<long>(p + file.charSize));
  }
  file.codes.resize(file.count);
  // Bit 0 of the flags announces the Unicode table. Without it the glyphs keep empty code lists
  // and tableEnd is the end of the glyphs.
  if (file.flags & 1) {
    for (uint32_t i = 0; i < file.count; ++i) {
      while (true) {
        if (p >= bytes.size()) {
          why = "the Unicode table ends in entry " + std::to_string(i);
          return false;
        }
        // 0xFF closes an entry and cannot occur in UTF-8, so it is tested before decoding. 0xFE,
        // which opens a sequence of several codes in PSF2, is refused by DecodeUtf8 as malformed.
        if (bytes[p] == 0xFF) break;
        uint32_t c = 0;
        if (!DecodeUtf8(bytes, p, c)) {
          why = "bad UTF-8 in entry " + std::to_string(i);
          return false;
        }
        file.codes[i].push_back(c);
      }
      ++p;
    }
  }
  file.tableEnd = p;
  return true;
}

std::map<uint32_t, BdfGlyph> ParseBdfInk(const std::string& text) {
  std::map<uint32_t, BdfGlyph> glyphs;
  std::istringstream in(text);
  std::string line;
  long code = -1;
  int advance = 0, w = 0, h = 0, x = 0, y = 0, row = -1;
  BdfGlyph glyph;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "ENCODING") {
      words >> code;
    } else if (key == "DWIDTH") {
      words >> advance;
    } else if (key == "BBX") {
      words >> w >> h >> x >> y;
    } else if (key == "BITMAP") {
      row = 0;
      glyph = BdfGlyph{advance, {}};
    } else if (key == "ENDCHAR") {
      // Glyphs with ENCODING -1 are dropped; of two with the same code the later one stays.
      if (code >= 0) glyphs[static_cast<uint32_t>(code)] = glyph;
      row = -1;
    } else if (row >= 0) {
      for (int px = 0; px < w; ++px) {
        // One hex digit holds four pixels, the leftmost in the bit of value 8: for E0 with width 3
        // the digit E sets columns 0 to 2. The top row lies at y + h - 1, so with h 2 and y 0 the
        // rows are 1 and 0.
        const int digit = std::stoi(key.substr(static_cast<size_t>(px / 4), 1), nullptr, 16);
        if (digit & (8 >> (px % 4))) glyph.ink.insert({x + px, y + h - 1 - row});
      }
      ++row;
    }
  }
  return glyphs;
}

Ink PsfInk(const PsfFile& file, size_t i, int ascent) {
  Ink ink;
  // Rows are padded to whole bytes: width 6 takes 1 byte, width 9 takes 2. With ascent 10, row 9
  // has height 0 and row 10 is the first below the baseline, -1.
  const uint32_t rowBytes = (file.width + 7) / 8;
  for (uint32_t r = 0; r < file.height; ++r) {
    for (uint32_t c = 0; c < file.width; ++c) {
      if (file.glyphs[i][r * rowBytes + c / 8] & (0x80 >> (c % 8))) {
        ink.insert({static_cast<int>(c), ascent - 1 - static_cast<int>(r)});
      }
    }
  }
  return ink;
}

PsfResult WritePsf(const Font& font, const PsfGlyphOptions& options) {
  PsfResult result;
  fontfiles::Written written =
      fontfiles::WriteToBytes(font, [&](const Font& f, FontStream& s, Failure* failure) {
        return WritePsfFont(f, s, options, failure, &result.notes);
      });
  result.status = written.status;
  result.reason = std::move(written.reason);
  result.bytes = std::move(written.bytes);
  return result;
}

bool ReadBdfText(const std::string& text, Font& font) {
  FontStreamPtr stream =
      OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  Failure error;
  const StatusCode status = ReadBdfFont(font, *stream, HighBitFirst, HighByteFirst, 1, 1, &error);
  EXPECT_EQ(status, StatusSuccess) << "line " << error.line << ": " << error.reason;
  return status == StatusSuccess;
}

const std::string& UnifontBdf() {
  static const std::string text = [] {
    return unifontbdf::UnifontBdfText("/usr/share/unifont/unifont.hex");
  }();
  return text;
}

}  // namespace psffiles
