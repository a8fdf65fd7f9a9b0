// The PCF readers: the whole font (then written back), the font re-laid into another layout
// and back, and the font information alone.
#include <cstdio>

#include "bdf/bdf_reader.h"
#include "fuzz/targets/font_targets.h"
#include "fuzz/targets/fuzz_support.h"
#include "pcf/pcf_font_reader.h"
#include "pcf/pcf_info_reader.h"
#include "platform/font_stream.h"

int FuzzPcfFont(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const GlyphFormat layout = fuzzsupport::LayoutFromByte(data[0]);
  Font font;
  Failure error;
  const StatusCode status =
      ReadPcfFontBytes(font, data + 1, size - 1, layout.bitOrder, layout.byteOrder, layout.glyphPad,
                       layout.scanUnit, &error);
  fuzzsupport::Check(status == StatusSuccess || status == StatusFailure, "PCF status is 85 or 80");
  if (status != StatusSuccess) return 0;
  fuzzsupport::CheckPcfReadsBack(font);
  return 0;
}

// What a re-lay in place does, twice: the font read in the first byte's layout is written,
// read in the second byte's layout, written again and read in the first layout once more;
// every step keeps the glyphs.
int FuzzPcfRelayout(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const GlyphFormat first = fuzzsupport::LayoutFromByte(data[0]);
  const GlyphFormat second = fuzzsupport::LayoutFromByte(data[1]);
  Font font;
  if (ReadPcfFontBytes(font, data + 2, size - 2, first.bitOrder, first.byteOrder, first.glyphPad,
                       first.scanUnit) != StatusSuccess) {
    return 0;
  }
  Font current;
  const Font* source = &font;
  for (const GlyphFormat* layout : {&second, &first}) {
    const fuzzsupport::WrittenBytes written = fuzzsupport::WritePcfToBytes(*source);
    if (written.status != StatusSuccess) break;  // a font the writer refuses (too many glyphs)
    Font next;
    Failure error;
    const StatusCode status =
        ReadPcfFontBytes(next, written.bytes.data(), written.bytes.size(), layout->bitOrder,
                         layout->byteOrder, layout->glyphPad, layout->scanUnit, &error);
    if (status != StatusSuccess)
      std::fprintf(stderr, "re-laid PCF refused: %s\n", error.reason.c_str());
    fuzzsupport::Check(status == StatusSuccess, "a re-laid PCF reads back");
    fuzzsupport::CheckSameGlyphs(font, next);
    current = std::move(next);
    source = &current;
  }
  return 0;
}

int FuzzPcfInformation(const uint8_t* data, size_t size) {
  FontStreamPtr stream = OpenFontStreamOnMemory(data, size);
  fuzzsupport::Check(stream != nullptr, "memory stream");
  FontInfo info;
  const StatusCode status = ReadPcfFontInformation(info, *stream);
  fuzzsupport::Check(status == StatusSuccess || status == StatusFailure,
                     "PCF information status is 85 or 80");
  if (status == StatusSuccess) {
    fuzzsupport::Check(info.properties.size() >= static_cast<size_t>(info.propertyCount) &&
                           info.propertyIsString.size() >= static_cast<size_t>(info.propertyCount),
                       "the property arrays hold propertyCount entries");
  }
  return 0;
}
