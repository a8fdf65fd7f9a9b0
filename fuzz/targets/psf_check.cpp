// The PSF2 file check: header, glyph images and the Unicode table.
#include <algorithm>
#include <bit>

#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/written_checks.h"
#include "psf/psf_format.h"
#include "psf/psf_writer.h"

namespace fuzzsupport {

namespace {

uint32_t Le32(const uint8_t* p) {
  return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// One table entry from at: code points in UTF-8 up to a 0xFF byte; at is left past it.
void CheckEntry(const std::vector<uint8_t>& file, size_t& at) {
  while (true) {
    Check(at < file.size(), "every Unicode table entry ends with 0xFF");
    const uint8_t lead = file[at++];
    if (lead == PsfEntryEnd) return;
    int more = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      more = 1;
      code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      more = 2;
      code = lead & 0x0Fu;
    } else {
      Check((lead & 0xF8) == 0xF0, "the Unicode table is UTF-8");
      more = 3;
      code = lead & 0x07u;
    }
    for (int i = 0; i < more; ++i) {
      Check(at < file.size() && (file[at] & 0xC0) == 0x80, "the Unicode table is UTF-8");
      code = code << 6 | (file[at++] & 0x3Fu);
    }
    static const uint32_t Least[4] = {0, 0x80, 0x800, 0x10000};
    Check(code >= Least[more] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF),
          "the Unicode table holds code points in their shortest form");
  }
}

}  // namespace

void CheckPsfFile(const std::vector<uint8_t>& file, const Font& font) {
  Check(file.size() >= PsfHeaderSize && std::equal(PsfMagic, PsfMagic + 4, file.begin()),
        "a PSF2 file starts with its magic");
  const uint8_t* h = file.data();
  const uint32_t version = Le32(h + 4), headerSize = Le32(h + 8), flags = Le32(h + 12),
                 length = Le32(h + 16), charSize = Le32(h + 20), height = Le32(h + 24),
                 width = Le32(h + 28);
  Check(version == PsfVersion && headerSize == PsfHeaderSize && (flags & ~PsfHasUnicodeTable) == 0,
        "the PSF2 header is the one written");
  Check(length >= 1 && length <= PsfMaxGlyphs, "a console font holds 1 to 512 glyphs");
  Check(width >= 1 && width <= PsfMaxWidth && height >= 1 && height <= PsfMaxHeight,
        "the cell fits the console");
  const uint32_t rowBytes = (width + 7) / 8;
  Check(charSize == rowBytes * height, "the glyph size is the cell's");
  const size_t glyphsEnd = PsfHeaderSize + size_t{length} * charSize;
  Check(file.size() >= glyphsEnd, "every glyph is in the file");
  int64_t mostInk = 0;
  for (const Glyph& glyph : font.bitmapFont->glyphs)
    mostInk = std::max(mostInk, InkOf(glyph, font.glyphFormat));
  const uint8_t tail = static_cast<uint8_t>(width % 8 != 0 ? 0xFF >> (width % 8) : 0);
  for (uint32_t g = 0; g < length; ++g) {
    const uint8_t* image = h + PsfHeaderSize + size_t{g} * charSize;
    int64_t ink = 0;
    for (uint32_t r = 0; r < height; ++r) {
      const uint8_t* row = image + size_t{r} * rowBytes;
      Check((row[rowBytes - 1] & tail) == 0, "nothing is set right of the cell");
      for (uint32_t i = 0; i < rowBytes; ++i) ink += std::popcount(row[i]);
    }
    Check(ink <= mostInk, "a console glyph holds no more ink than the font's glyphs");
  }
  if ((flags & PsfHasUnicodeTable) == 0) {
    Check(file.size() == glyphsEnd, "a PSF2 file without a table ends after its glyphs");
    return;
  }
  size_t at = glyphsEnd;
  for (uint32_t g = 0; g < length; ++g) CheckEntry(file, at);
  Check(at == file.size(), "the Unicode table holds one entry per glyph");
}

void CheckPsfWrite(const Font& font) {
  Failure failure;
  const WrittenBytes written = WriteToBytes(
      [&](FontStream& stream) { return WritePsfFont(font, stream, {}, &failure); });
  Check(written.status == StatusSuccess ||
            (written.status == StatusFailure && !failure.reason.empty()),
        "the PSF writer succeeds or says why not");
  if (written.status == StatusSuccess) CheckPsfFile(written.bytes, font);
}

}  // namespace fuzzsupport
