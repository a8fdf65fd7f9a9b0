// The OTB and TrueType writers over what the BDF and PCF readers accept (PCF when the
// bytes after the layout byte start with its header, else BDF). The written file must sum
// as the format says and, in the fuzz build, open in FreeType with one strike whose every
// glyph loads; a TrueType file's outlines must also draw without hinting at the strike's
// size with every pixel wholly in or out, the strike's ink.
#include <vector>

#include "fuzz/targets/font_targets.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/written_checks.h"
#include "otb/otb_writer.h"
#include "ttf/ttf_writer.h"

int FuzzToOtb(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Font font;
  if (!fuzzsupport::ReadBdfOrPcf(fuzzsupport::LayoutFromByte(data[0]), data + 1, size - 1, font))
    return 0;
  std::vector<uint8_t> file;
  Failure failure;
  const StatusCode status = BuildOtbFile({{&font, "fuzz"}}, file, &failure);
  fuzzsupport::Check(
      status == StatusSuccess || (status == StatusFailure && !failure.reason.empty()),
      "the OTB writer succeeds or says why not");
  if (status == StatusSuccess) fuzzsupport::CheckOtbFile(file, 1);
  return 0;
}

int FuzzToTtf(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Font font;
  if (!fuzzsupport::ReadBdfOrPcf(fuzzsupport::LayoutFromByte(data[0]), data + 1, size - 1, font))
    return 0;
  std::vector<uint8_t> file;
  Failure failure;
  const StatusCode status = BuildTtfFile({{&font, "fuzz"}}, TtfWriteOptions{}, file, &failure);
  fuzzsupport::Check(
      status == StatusSuccess || (status == StatusFailure && !failure.reason.empty()),
      "the TrueType writer succeeds or says why not");
  if (status == StatusSuccess) fuzzsupport::CheckTtfFile(file);
  return 0;
}
