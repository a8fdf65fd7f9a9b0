// The BDF reader, alone and followed by the PCF writer. The first byte picks the layout.
#include "bdf/bdf_reader.h"
#include "fuzz/targets/font_targets.h"
#include "fuzz/targets/fuzz_support.h"
#include "platform/font_stream.h"

namespace {

// The font read from data[1..], or false when the reader refused it.
bool ReadFuzzedBdf(const uint8_t* data, size_t size, Font& font) {
  if (size == 0) return false;
  const GlyphFormat layout = fuzzsupport::LayoutFromByte(data[0]);
  FontStreamPtr stream = OpenFontStreamOnMemory(data + 1, size - 1);
  fuzzsupport::Check(stream != nullptr, "memory stream");
  Failure error;
  const StatusCode status = ReadBdfFont(font, *stream, layout.bitOrder, layout.byteOrder,
                                        layout.glyphPad, layout.scanUnit, &error);
  fuzzsupport::Check(status == StatusSuccess || status == StatusFailure, "BDF status is 85 or 80");
  fuzzsupport::Check(status == StatusSuccess || !font.bitmapFont, "a refused BDF leaves no font");
  return status == StatusSuccess;
}

}  // namespace

int FuzzBdfFont(const uint8_t* data, size_t size) {
  Font font;
  ReadFuzzedBdf(data, size, font);
  return 0;
}

int FuzzBdfToPcf(const uint8_t* data, size_t size) {
  Font font;
  if (!ReadFuzzedBdf(data, size, font)) return 0;
  fuzzsupport::CheckPcfReadsBack(font);
  return 0;
}
