#include "actions/font_formats.h"

#include "bdf/bdf_reader.h"
#include "bdf/bdf_writer.h"
#include "hex/hex_reader.h"
#include "otb/otb_reader.h"
#include "font/unicode_map.h"
#include "otb/otb_writer.h"
#include "ttf/ttf_writer.h"
#include "ttf/woff2_compress.h"
#include "pcf/pcf_font_reader.h"
#include "pcf/pcf_format.h"
#include "pcf/pcf_writer.h"
#include "platform/stream_peek.h"
#include "psf/psf_reader.h"
#include "psf/psf_writer.h"

namespace {

// A console font's sequences (code points drawn together as one glyph) have no place in the
// other formats: one warning says how many are left out.
void NoteLostSequences(const Font& font, const FontWriteOptions& options, const char* format) {
  if (options.notes == nullptr || !font.bitmapFont || !font.bitmapFont->extra) return;
  const size_t n = GlyphCodeSequenceCount(font.bitmapFont->extra->codeLists);
  if (n == 0) return;
  options.notes->push_back("warning: " + std::to_string(n) + (n == 1 ? " sequence" : " sequences") +
                           " of the console font's Unicode table left out: " + format +
                           " holds none");
}

StatusCode ReadBdf(Font& font, FontStream& stream, const GlyphFormat& f, Failure* failure) {
  return ReadBdfFont(font, stream, f.bitOrder, f.byteOrder, f.glyphPad, f.scanUnit, failure);
}

StatusCode ReadPcf(Font& font, FontStream& stream, const GlyphFormat& f, Failure* failure) {
  return ReadPcfFont(font, stream, f.bitOrder, f.byteOrder, f.glyphPad, f.scanUnit, failure);
}

StatusCode WritePcf(const Font& font, FontStream& stream, const FontWriteOptions& options,
                    Failure* failure) {
  const StatusCode status = WritePcfFont(font, stream, failure);
  if (status == StatusSuccess) NoteLostSequences(font, options, "PCF");
  return status;
}

StatusCode WriteBdf(const Font& font, FontStream& stream, const FontWriteOptions& options,
                    Failure* failure) {
  const StatusCode status = WriteBdfFont(font, stream, failure);
  if (status == StatusSuccess) NoteLostSequences(font, options, "BDF");
  return status;
}

// The formats that map codes to Unicode say when the font's charset fields disagree; of
// several fonts, each is named.
void NoteCharsetDisagreement(const Font& font, const std::string& name,
                             const FontWriteOptions& options) {
  if (options.notes == nullptr) return;
  const std::string disagreement = FontCharsetDisagreement(font.fontInfo);
  if (disagreement.empty()) return;
  options.notes->push_back("warning: " + (name.empty() ? "" : name + ": ") + disagreement);
}

StatusCode WritePsf(const Font& font, FontStream& stream, const FontWriteOptions& options,
                    Failure* failure) {
  NoteCharsetDisagreement(font, {}, options);
  static const PsfGlyphOptions AutomaticGlyphs;
  return WritePsfFont(font, stream,
                      options.psfGlyphs != nullptr ? *options.psfGlyphs : AutomaticGlyphs, failure,
                      options.notes);
}

StatusCode WriteOtbSizes(const Font* const* fonts, const std::string* names, size_t count,
                         FontStream& stream, const FontWriteOptions& options, Failure* failure) {
  std::vector<OtbStrikeSource> sources;
  for (size_t i = 0; i < count; ++i) {
    sources.push_back({fonts[i], names[i]});
    NoteCharsetDisagreement(*fonts[i], count > 1 ? names[i] : std::string(), options);
  }
  std::vector<uint8_t> sizes;
  const StatusCode status = WriteOtbFont(sources, stream, failure, options.notes, options.family, &sizes);
  if (status != StatusSuccess) return status;
  for (size_t i = 0; i < count; ++i) NoteLostSequences(*fonts[i], options, "OTB");
  if (options.written != nullptr) {
    *options.written = sizes.size() == 1 ? "size " : "sizes ";
    for (size_t i = 0; i < sizes.size(); ++i) {
      *options.written += (i > 0 ? ", " : "") + std::to_string(sizes[i]);
    }
  }
  return status;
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

// Font systems read no compressed OpenType: OTB and TrueType take no --gzip.
constexpr FontFormat Formats[] = {
    {"pcf", ".pcf", IsPcfContent, ReadPcf, WritePcf, true, false, "not a valid PCF font",
     "write PCF in the layout above (default)", nullptr, TakesLayout | TakesGzip},
    {"bdf", ".bdf", IsBdfContent, ReadBdf, WriteBdf, false, true, "not a valid BDF font",
     "write BDF 2.1 text", nullptr, TakesGzip | TakesForce},
    {"psf", ".psf", IsPsfContent, ReadPsfFont, WritePsf, false, false, "not a valid PSF font",
     "write a PSF2 console font", nullptr, TakesGzip | TakesGlyphs},
    {"otb", ".otb", IsOtbContent, ReadOtbFont, WriteOneSize<WriteOtbSizes>, false, false,
     "not a valid OTB font", "write a bitmap-only OpenType font", WriteOtbSizes, TakesFamily,
     ReadOtbStrike, ReadOtbStrikeList},
    {"ttf", ".ttf", nullptr, nullptr, WriteOneSize<WriteTtfSizes<false>>, false, false,
     "TrueType fonts are only written", "write a TrueType font, the pixels as outlines",
     WriteTtfSizes<false>, TakesFamily},
    {"woff2", ".woff2", nullptr, nullptr, WriteOneSize<WriteTtfSizes<true>>, false, false,
     "WOFF2 fonts are only written", "write that TrueType font as WOFF2, for the web",
     WriteTtfSizes<true>, TakesFamily},
    {"hex", ".hex", IsHexContent, ReadHexFont, nullptr, false, true, "not a valid .hex font",
     nullptr},
};

}  // namespace

std::span<const FontFormat> FontFormats() { return Formats; }

// The match is exact, case included: "pcf" finds a row, "PCF" and ".pcf" do not.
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
  // Only a to z change, whatever the locale: 'p' - 'a' + 'A' gives 'P', while a digit would stay
  // as it is.
  for (char& c : title) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return title;
}
