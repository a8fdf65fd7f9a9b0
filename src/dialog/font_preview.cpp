#include "dialog/font_preview.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "font/font_properties.h"
#include "actions/convert_action.h"
#include "actions/font_formats.h"
#include "font/atom_table.h"
#include "font/glyph_transforms.h"
#include "font/unicode_map.h"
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
// font's layout: brought to high bit first in plain byte order, then the row padding
// is dropped.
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
  const uint8_t* image = HighBitFirstImage(font, glyph, scratch);
  if (image == nullptr) return;
  const size_t storedRow = static_cast<size_t>(PaddedRowBytes(width, format.glyphPad));
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(images.data() + start + static_cast<size_t>(y) * rowBytes,
                image + static_cast<size_t>(y) * storedRow, rowBytes);
  }
}

// The box of the set pixels of a plain image, in the glyph's own terms.
CharMetrics PlainImageInk(const FontPreview& preview, const PreviewGlyph& g) {
  const int32_t width = PreviewGlyphWidth(g);
  const int32_t height = PreviewGlyphHeight(g);
  int32_t left = width, right = -1, top = height, bottom = -1;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (!PreviewPixel(preview, g, x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  CharMetrics ink;
  ink.advance = g.metrics.advance;
  if (right < 0) return ink;
  ink.leftBearing = static_cast<int16_t>(g.metrics.leftBearing + left);
  ink.rightBearing = static_cast<int16_t>(g.metrics.leftBearing + right + 1);
  ink.ascent = static_cast<int16_t>(g.metrics.ascent - top);
  ink.descent = static_cast<int16_t>(bottom + 1 - g.metrics.ascent);
  return ink;
}

std::string Hex(uint32_t value, int digits) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), Digits[value & 15]);
    value >>= 4;
  } while (value != 0 || static_cast<int>(text.size()) < digits);
  return text;
}

// A box as its size and the place of its lower left corner from the origin.
std::string BoxText(const CharMetrics& m) {
  return std::to_string(int32_t{m.rightBearing} - m.leftBearing) + "×" +
         std::to_string(int32_t{m.ascent} + m.descent) + " at (" + std::to_string(m.leftBearing) +
         ", " + std::to_string(-int32_t{m.descent}) + ")";
}

void AppendUtf8(std::string& text, uint32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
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
    reason = NotAFontText();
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
      const UnicodeMap unicode = UnicodeMapForFont(info);
      const GlyphNames* names = bitmapFont.extra ? &bitmapFont.extra->names : nullptr;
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
        shown.ink = PlainImageInk(built, shown);
        uint32_t codePoint = 0;
        if (MapCodeToUnicode(unicode, shown.code, codePoint)) shown.codePoint = codePoint;
        const size_t index = static_cast<size_t>(glyph - bitmapFont.glyphs.data());
        if (names != nullptr && index < GlyphNameCount(*names)) {
          const std::string_view name = GlyphName(*names, index);
          shown.nameStart = static_cast<uint32_t>(built.names.size());
          shown.nameLength = static_cast<uint32_t>(name.size());
          built.names += name;
        }
        if (glyph == bitmapFont.defaultGlyph)
          built.defaultGlyph = static_cast<int32_t>(built.glyphs.size());
        if (shown.codePoint != NoPreviewCodePoint) {
          built.byCodePoint.emplace_back(shown.codePoint,
                                         static_cast<uint32_t>(built.glyphs.size()));
        }
        built.glyphs.push_back(shown);
      }
      std::sort(built.byCodePoint.begin(), built.byCodePoint.end());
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

const PreviewGlyph* FindPreviewGlyph(const FontPreview& preview, uint32_t codePoint) {
  const auto found = std::lower_bound(preview.byCodePoint.begin(), preview.byCodePoint.end(),
                                      std::pair<uint32_t, uint32_t>{codePoint, 0});
  if (found == preview.byCodePoint.end() || found->first != codePoint) return nullptr;
  return &preview.glyphs[found->second];
}

std::string DescribePreviewGlyph(const FontPreview& preview, const PreviewGlyph& g) {
  std::string text;
  if (g.codePoint != NoPreviewCodePoint) {
    text = "U+" + Hex(g.codePoint, 4);
    // Control characters and spaces are named by their code point alone.
    if (g.codePoint > 0x20 && (g.codePoint < 0x7F || g.codePoint > 0x9F)) {
      text += " '";
      AppendUtf8(text, g.codePoint);
      text += "'";
    }
    text += " (code 0x" + Hex(g.code, 2) + ")";
  } else {
    text = "code 0x" + Hex(g.code, 2);
  }
  const std::string_view name = PreviewGlyphName(preview, g);
  if (!name.empty()) text += ", name " + std::string(name);
  text += ", advance " + std::to_string(g.metrics.advance);
  text += ", box " + BoxText(g.metrics);
  if (g.ink.rightBearing > g.ink.leftBearing) {
    text += ", ink " + BoxText(g.ink);
  } else {
    text += ", no ink";
  }
  return text;
}

std::vector<const PreviewGlyph*> PreviewTextGlyphs(const FontPreview& preview,
                                                   const std::u32string& text) {
  std::vector<const PreviewGlyph*> glyphs;
  glyphs.reserve(text.size());
  for (const char32_t c : text) {
    const PreviewGlyph* g = FindPreviewGlyph(preview, static_cast<uint32_t>(c));
    if (g == nullptr && preview.defaultGlyph >= 0)
      g = &preview.glyphs[static_cast<size_t>(preview.defaultGlyph)];
    if (g != nullptr) glyphs.push_back(g);
  }
  return glyphs;
}
