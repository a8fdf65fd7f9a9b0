// The PCF readers: the whole font (then written back) and the font information alone.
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
  PcfReadError error;
  const StatusCode status = ReadPcfFontBytes(font, data + 1, size - 1, layout.bitOrder, layout.byteOrder,
                                             layout.glyphPad, layout.scanUnit, &error);
  fuzzsupport::Check(status == StatusSuccess || status == StatusFailure, "PCF status is 85 or 80");
  if (status != StatusSuccess) return 0;
  fuzzsupport::CheckPcfReadsBack(font);
  return 0;
}

int FuzzPcfInformation(const uint8_t* data, size_t size) {
  FontStreamPtr stream = OpenFontStreamOnMemory(data, size);
  fuzzsupport::Check(stream != nullptr, "memory stream");
  FontInfo info;
  const StatusCode status = ReadPcfFontInformation(info, *stream);
  fuzzsupport::Check(status == StatusSuccess || status == StatusFailure, "PCF information status is 85 or 80");
  if (status == StatusSuccess) {
    fuzzsupport::Check(info.properties.size() >= static_cast<size_t>(info.propertyCount) &&
                           info.propertyIsString.size() >= static_cast<size_t>(info.propertyCount),
                       "the property arrays hold propertyCount entries");
  }
  return 0;
}
