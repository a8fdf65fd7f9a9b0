#include "dialog/font_preview.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "font/atom_table.h"
#include "bdf/bdf_reader.h"
#include "font/glyph_transforms.h"
#include "pcf/pcf_font_reader.h"
#include "platform/font_stream.h"

namespace {

enum class FileKind { Bdf, Pcf, Other };

// The kind by the first bytes of the (decoded) content, whatever the file is called.
FileKind KindOfContent(FontStream& stream) {
  uint8_t head[9];
  int n = 0;
  for (; n < 9; ++n) {
    const int c = FontStreamGetByte(stream);
    if (c < 0) break;
    head[n] = static_cast<uint8_t>(c);
  }
  if (n >= 4 && std::memcmp(head, "\x01" "fcp", 4) == 0) return FileKind::Pcf;
  if (n == 9 && std::memcmp(head, "STARTFONT", 9) == 0) return FileKind::Bdf;
  return FileKind::Other;
}

const FontProperty* FindProperty(const FontInfo& info, const char* name) {
  for (size_t i = 0; i < info.properties.size(); ++i) {
    const char* text = AtomName(info.properties[i].nameAtom);
    if (text != nullptr && std::strcmp(text, name) == 0) return &info.properties[i];
  }
  return nullptr;
}

bool IsString(const FontInfo& info, const FontProperty* p) {
  const size_t index = static_cast<size_t>(p - info.properties.data());
  return index < info.propertyIsString.size() && info.propertyIsString[index] != 0;
}

int32_t IntegerProperty(const FontInfo& info, const char* name, int32_t fallback) {
  const FontProperty* p = FindProperty(info, name);
  return p != nullptr && !IsString(info, p) ? p->value : fallback;
}

void TakeNameAndSize(const FontInfo& info, FontPreview& preview) {
  if (const FontProperty* font = FindProperty(info, "FONT"); font != nullptr && IsString(info, font)) {
    if (const char* name = AtomName(static_cast<Atom>(font->value))) preview.fontName = name;
  }
  preview.pointSize = IntegerProperty(info, "POINT_SIZE", 0);
  preview.pixelSize = IntegerProperty(info, "PIXEL_SIZE", int32_t{info.cellAscent} + info.cellDescent);
  preview.resolutionX = IntegerProperty(info, "RESOLUTION_X", 0);
  preview.resolutionY = IntegerProperty(info, "RESOLUTION_Y", 0);
}

// Appends the glyph's image in rows of whole bytes, high bit first, whatever the
// font's layout: the scan-unit order is undone first (it is its own inverse), then
// the bit order, then the row padding is dropped.
void AppendPlainImage(const Font& font, const Glyph& glyph, std::vector<uint8_t>& images,
                      std::vector<uint8_t>& scratch) {
  const GlyphFormat& format = font.glyphFormat;
  const CharMetrics& m = glyph.glyphMetrics;
  const int32_t width = int32_t{m.rightBearing} - m.leftBearing;
  const int32_t height = int32_t{m.ascent} + m.descent;
  if (width <= 0 || height <= 0) return;
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  const size_t start = images.size();
  images.resize(start + rowBytes * static_cast<size_t>(height), 0);
  const int64_t stored = GlyphImageBytes(m, format.glyphPad);
  if (!glyph.bitmap || stored <= 0 || stored > INT32_MAX) return;

  scratch.assign(glyph.bitmap, glyph.bitmap + stored);
  ApplyScanUnitOrder(scratch.data(), static_cast<int32_t>(stored), format);
  if (format.bitOrder == LowBitFirst) ReverseBitsInBytes(scratch.data(), static_cast<int32_t>(stored));
  const size_t storedRow = static_cast<size_t>(PaddedRowBytes(width, format.glyphPad));
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(images.data() + start + static_cast<size_t>(y) * rowBytes,
                scratch.data() + static_cast<size_t>(y) * storedRow, rowBytes);
  }
}

bool ReadFontFile(const std::string& path, Font& font, std::string& reason) {
  errno = 0;
  FontStreamPtr probe = OpenFontFile(path.c_str());
  if (probe == nullptr) {
    reason = std::string("cannot open it: ") + (errno != 0 ? std::strerror(errno) : "unknown error");
    return false;
  }
  const FileKind kind = KindOfContent(*probe);
  CloseFontFile(std::move(probe));
  if (kind == FileKind::Other) {
    reason = "not a BDF or PCF font";
    return false;
  }
  FontStreamPtr stream = OpenFontFile(path.c_str());
  if (stream == nullptr) {
    reason = "cannot open it";
    return false;
  }
  const GlyphFormat plain;  // high bit first, rows padded to a byte: nothing to undo
  if (kind == FileKind::Pcf) {
    PcfReadError error;
    if (ReadPcfFont(font, *stream, plain.bitOrder, plain.byteOrder, plain.glyphPad, plain.scanUnit,
                    &error) == StatusSuccess) {
      return true;
    }
    reason = error.reason.empty() ? "not a valid PCF font" : error.reason;
    return false;
  }
  BdfReadError error;
  if (ReadBdfFont(font, *stream, plain.bitOrder, plain.byteOrder, plain.glyphPad, plain.scanUnit,
                  &error) != StatusSuccess) {
    reason = error.line > 0 ? "line " + std::to_string(error.line) + ": " + error.reason : error.reason;
    if (reason.empty()) reason = "not a valid BDF font";
    return false;
  }
  return true;
}

}  // namespace

bool BuildFontPreview(const Font& font, FontPreview& preview) {
  try {
    FontPreview built;
    const FontInfo& info = font.fontInfo;
    TakeNameAndSize(info, built);
    built.minBounds = info.minMetrics;
    built.maxBounds = info.maxMetrics;
    if (font.bitmapFont) {
      const BitmapFont& bitmapFont = *font.bitmapFont;
      built.glyphCount = bitmapFont.glyphCount;
      const int32_t columns = int32_t{info.maxColumn} - info.minColumn + 1;
      const size_t entries = bitmapFont.encodingTable.size();
      std::vector<uint8_t> scratch;
      for (size_t i = 0; i < entries; ++i) {
        const Glyph* glyph = bitmapFont.encodingTable[i];
        if (glyph == nullptr) continue;
        const int32_t row = info.minRow + static_cast<int32_t>(i / static_cast<size_t>(columns));
        const int32_t column = info.minColumn + static_cast<int32_t>(i % static_cast<size_t>(columns));
        PreviewGlyph shown;
        shown.code = static_cast<uint16_t>((row << 8) | column);
        shown.metrics = glyph->glyphMetrics;
        shown.imageOffset = built.images.size();
        AppendPlainImage(font, *glyph, built.images, scratch);
        built.glyphs.push_back(shown);
      }
    }
    preview = std::move(built);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool LoadFontPreview(const std::string& path, FontPreview& preview, std::string& reason) {
  try {
    Font font;  // frees all it holds when it goes
    if (!ReadFontFile(path, font, reason)) return false;
    if (BuildFontPreview(font, preview)) return true;
  } catch (const std::bad_alloc&) {
  }
  reason = "out of memory";
  return false;
}
