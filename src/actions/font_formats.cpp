#include "actions/font_formats.h"

#include "bdf/bdf_reader.h"
#include "bdf/bdf_writer.h"
#include "otb/otb_writer.h"
#include "pcf/pcf_font_reader.h"
#include "pcf/pcf_format.h"
#include "pcf/pcf_writer.h"
#include "platform/stream_peek.h"

namespace {

StatusCode ReadBdf(Font& font, FontStream& stream, const GlyphFormat& f, Failure* failure) {
  return ReadBdfFont(font, stream, f.bitOrder, f.byteOrder, f.glyphPad, f.scanUnit, failure);
}

StatusCode ReadPcf(Font& font, FontStream& stream, const GlyphFormat& f, Failure* failure) {
  return ReadPcfFont(font, stream, f.bitOrder, f.byteOrder, f.glyphPad, f.scanUnit, failure);
}

StatusCode WriteOtbSizes(const Font* const* fonts, const std::string* names, size_t count,
                         FontStream& stream, Failure* failure) {
  std::vector<OtbStrikeSource> sources;
  for (size_t i = 0; i < count; ++i) sources.push_back({fonts[i], names[i]});
  OtbWriteReport report;
  const StatusCode status = WriteOtbFont(sources, stream, &report);
  if (failure != nullptr) {
    failure->code = status == StatusSuccess ? 0 : status;
    failure->reason = status == StatusSuccess ? report.warning : report.reason;
  }
  return status;
}

StatusCode WriteOtb(const Font& font, FontStream& stream, Failure* failure) {
  const Font* fonts[] = {&font};
  const std::string names[] = {std::string()};
  return WriteOtbSizes(fonts, names, 1, stream, failure);
}

constexpr FontFormat Formats[] = {
    {"pcf", ".pcf", IsPcfContent, ReadPcf, WritePcfFont, true, false, "not a valid PCF font",
     "write PCF in the layout above (default)"},
    {"bdf", ".bdf", IsBdfContent, ReadBdf, WriteBdfFont, false, true, "not a valid BDF font",
     "write BDF 2.1 text"},
    {"otb", ".otb", nullptr, nullptr, WriteOtb, false, false, "",
     "write a bitmap-only OpenType font", WriteOtbSizes},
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
