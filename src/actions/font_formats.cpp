#include "actions/font_formats.h"

#include "bdf/bdf_reader.h"
#include "bdf/bdf_writer.h"
#include "otb/otb_writer.h"
#include "ttf/ttf_writer.h"
#include "ttf/woff2_compress.h"
#include "pcf/pcf_font_reader.h"
#include "pcf/pcf_format.h"
#include "pcf/pcf_writer.h"
#include "platform/stream_peek.h"
#include "psf/psf_writer.h"

namespace {

StatusCode ReadBdf(Font& font, FontStream& stream, const GlyphFormat& f, Failure* failure) {
  return ReadBdfFont(font, stream, f.bitOrder, f.byteOrder, f.glyphPad, f.scanUnit, failure);
}

StatusCode ReadPcf(Font& font, FontStream& stream, const GlyphFormat& f, Failure* failure) {
  return ReadPcfFont(font, stream, f.bitOrder, f.byteOrder, f.glyphPad, f.scanUnit, failure);
}

StatusCode WritePcf(const Font& font, FontStream& stream, const FontWriteOptions&,
                    Failure* failure) {
  return WritePcfFont(font, stream, failure);
}

StatusCode WriteBdf(const Font& font, FontStream& stream, const FontWriteOptions&,
                    Failure* failure) {
  return WriteBdfFont(font, stream, failure);
}

StatusCode WritePsf(const Font& font, FontStream& stream, const FontWriteOptions& options,
                    Failure* failure) {
  static const PsfGlyphOptions AutomaticGlyphs;
  return WritePsfFont(font, stream,
                      options.psfGlyphs != nullptr ? *options.psfGlyphs : AutomaticGlyphs, failure,
                      options.notes);
}

StatusCode WriteOtbSizes(const Font* const* fonts, const std::string* names, size_t count,
                         FontStream& stream, const FontWriteOptions& options, Failure* failure) {
  std::vector<OtbStrikeSource> sources;
  for (size_t i = 0; i < count; ++i) sources.push_back({fonts[i], names[i]});
  return WriteOtbFont(sources, stream, failure, options.notes, options.family);
}

// The TrueType outputs: the first font the outlines, every font a strike.
template <bool Woff2>
StatusCode WriteTtfSizes(const Font* const* fonts, const std::string* names, size_t count,
                         FontStream& stream, const FontWriteOptions& options, Failure* failure) {
  std::vector<OtbStrikeSource> sources;
  for (size_t i = 0; i < count; ++i) sources.push_back({fonts[i], names[i]});
  TtfWriteOptions ttf;
  ttf.family = options.family;
  ttf.notes = options.notes;
  ttf.woff2 = Woff2;
  ttf.woff2Quality = DefaultWoff2Quality;
  return WriteTtfFont(sources, ttf, stream, failure);
}

// A format of several sizes a file, given one font.
template <auto WriteSizes>
StatusCode WriteOneSize(const Font& font, FontStream& stream, const FontWriteOptions& options,
                        Failure* failure) {
  const Font* fonts[] = {&font};
  const std::string names[] = {std::string()};
  return WriteSizes(fonts, names, 1, stream, options, failure);
}

constexpr FontFormat Formats[] = {
    {"pcf", ".pcf", IsPcfContent, ReadPcf, WritePcf, true, false, "not a valid PCF font",
     "write PCF in the layout above (default)"},
    {"bdf", ".bdf", IsBdfContent, ReadBdf, WriteBdf, false, true, "not a valid BDF font",
     "write BDF 2.1 text"},
    {"psf", ".psf", nullptr, nullptr, WritePsf, false, false, "PSF fonts are only written",
     "write a PSF2 console font"},
    {"otb", ".otb", nullptr, nullptr, WriteOneSize<WriteOtbSizes>, false, false,
     "OTB fonts are only written", "write a bitmap-only OpenType font", WriteOtbSizes, true},
    {"ttf", ".ttf", nullptr, nullptr, WriteOneSize<WriteTtfSizes<false>>, false, false,
     "TrueType fonts are only written", "write a TrueType font, the pixels as outlines",
     WriteTtfSizes<false>, true},
    {"woff2", ".woff2", nullptr, nullptr, WriteOneSize<WriteTtfSizes<true>>, false, false,
     "WOFF2 fonts are only written", "write that TrueType font as WOFF2, for the web",
     WriteTtfSizes<true>, true},
};

}  // namespace

std::span<const FontFormat> FontFormats() { return Formats; }

const FontFormat* FindFontFormat(std::string_view name) {
  for (const FontFormat& format : Formats) {
    if (name == format.name) return &format;
  }
  return nullptr;
}

const FontFormat& FallbackInputFormat() { return Formats[1]; }

const FontFormat& DefaultOutputFormat() { return Formats[0]; }

const FontFormat* RecogniseFontFormat(FontStream& stream) {
  size_t n = 0;
  const uint8_t* head = PeekFontStream(stream, n);
  if (head == nullptr) return nullptr;
  for (const FontFormat& format : Formats) {
    if (format.recognise != nullptr && format.recognise(head, n)) return &format;
  }
  return nullptr;
}

std::string FontFormatTitle(const FontFormat& format) {
  std::string title = format.name;
  for (char& c : title) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return title;
}
