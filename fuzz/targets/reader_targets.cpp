// The readers of the formats the converter also writes (console fonts, .hex, sfnt strikes):
// each reads data[1..] in the layout the first byte picks, and what it accepts is written
// as PCF and must read back glyph for glyph.
#include "font/font_model.h"
#include "fuzz/targets/font_targets.h"
#include "fuzz/targets/fuzz_support.h"
#include "hex/hex_reader.h"
#include "otb/otb_reader.h"
#include "platform/font_stream.h"
#include "psf/psf_reader.h"

namespace {

using Reader = StatusCode (*)(Font&, FontStream&, const GlyphFormat&, Failure*);

int ReadAndWriteBack(const uint8_t* data, size_t size, Reader read) {
  if (size == 0) return 0;
  const GlyphFormat layout = fuzzsupport::LayoutFromByte(data[0]);
  FontStreamPtr stream = OpenFontStreamOnMemory(data + 1, size - 1);
  fuzzsupport::Check(stream != nullptr, "memory stream");
  Font font;
  Failure failure;
  const StatusCode status = read(font, *stream, layout, &failure);
  fuzzsupport::Check(status == StatusSuccess || status == StatusFailure, "status is 85 or 80");
  if (status != StatusSuccess) {
    fuzzsupport::Check(!font.bitmapFont, "a refused font leaves no font");
    fuzzsupport::Check(!failure.reason.empty(), "a refused font says why");
    return 0;
  }
  fuzzsupport::CheckPcfReadsBack(font);
  return 0;
}

}  // namespace

int FuzzPsfFont(const uint8_t* data, size_t size) {
  return ReadAndWriteBack(data, size, ReadPsfFont);
}

int FuzzHexFont(const uint8_t* data, size_t size) {
  return ReadAndWriteBack(data, size, ReadHexFont);
}

int FuzzOtbFont(const uint8_t* data, size_t size) {
  return ReadAndWriteBack(data, size, ReadOtbFont);
}
