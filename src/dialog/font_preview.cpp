#include "dialog/font_preview.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "font/font_properties.h"
#include "actions/convert_action.h"
#include "actions/font_formats.h"
#include "font/atom_table.h"
#include "font/glyph_transforms.h"
#include "platform/font_stream.h"

namespace {

void TakeNameAndSize(const FontInfo& info, FontPreview& preview) {
  if (const auto name = FontStringProperty(info, "FONT")) preview.fontName = *name;
  preview.pointSize = IntegerFontProperty(info, "POINT_SIZE", 0);
  preview.pixelSize =
      IntegerFontProperty(info, "PIXEL_SIZE", int32_t{info.cellAscent} + info.cellDescent);
  preview.resolutionX = IntegerFontProperty(info, "RESOLUTION_X", 0);
  preview.resolutionY = IntegerFontProperty(info, "RESOLUTION_Y", 0);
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
  if (format.bitOrder == LowBitFirst)
    ReverseBitsInBytes(scratch.data(), static_cast<int32_t>(stored));
  const size_t storedRow = static_cast<size_t>(PaddedRowBytes(width, format.glyphPad));
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(images.data() + start + static_cast<size_t>(y) * rowBytes,
                scratch.data() + static_cast<size_t>(y) * storedRow, rowBytes);
  }
}

bool ReadPreviewedFont(const std::string& path, Font& font, std::string& reason) {
  errno = 0;
  FontStreamPtr stream = OpenFontFile(path.c_str());
  if (stream == nullptr) {
    reason =
        std::string("cannot open it: ") + (errno != 0 ? std::strerror(errno) : "unknown error");
    return false;
  }
  // The converter reads any other text as BDF to say what is wrong with it; a preview of a
  // file that is no font says just that. The look leaves the bytes in the stream, so the
  // file is opened and decoded once.
  const FontFormat* format = RecogniseFontFormat(*stream);
  if (format == nullptr || format->read == nullptr) {
    reason = "not a BDF or PCF font";
    return false;
  }
  const GlyphFormat plain;  // high bit first, rows padded to a byte: nothing to undo
  ConvertDetail detail;
  const ConvertResult result = ReadFontStream(std::move(stream), plain, font, &detail);
  if (result == ConvertOk) return true;
  if (result == ConvertOpenInputFailed) {
    reason = "cannot open it: " + detail.reason;
  } else {
    reason = detail.line > 0 ? "line " + std::to_string(detail.line) + ": " + detail.reason
                             : detail.reason;
  }
  return false;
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
        const int32_t column =
            info.minColumn + static_cast<int32_t>(i % static_cast<size_t>(columns));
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

bool LoadFontPreview(const std::string& path, FontPreview& preview, Failure* failure) {
  try {
    Font font;  // frees all it holds when it goes
    std::string reason;
    if (!ReadPreviewedFont(path, font, reason)) return FailWith(failure, std::move(reason));
    if (BuildFontPreview(font, preview)) return true;
  } catch (const std::bad_alloc&) {
  }
  return FailWith(failure, "out of memory");
}
