// The PSF writer over what the BDF and PCF readers accept: it writes a console font or says
// why not, and what it writes is a PSF2 file the console would load.
#include "fuzz/targets/font_targets.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/written_checks.h"

int FuzzToPsf(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Font font;
  if (!fuzzsupport::ReadBdfOrPcf(fuzzsupport::LayoutFromByte(data[0]), data + 1, size - 1, font))
    return 0;
  fuzzsupport::CheckPsfWrite(font);
  return 0;
}
