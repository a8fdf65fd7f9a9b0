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

namespace {

// Reads the input, writes it with build, and checks the file written with check.
template <typename Build, typename CheckFile>
int WriteAndCheck(const uint8_t* data, size_t size, const char* what, Build&& build,
                  CheckFile&& check) {
  if (size == 0) return 0;
  Font font;
  if (!fuzzsupport::ReadBdfOrPcf(fuzzsupport::LayoutFromByte(data[0]), data + 1, size - 1, font))
    return 0;
  std::vector<uint8_t> file;
  Failure failure;
  const StatusCode status = build(font, file, failure);
  fuzzsupport::Check(
      status == StatusSuccess || (status == StatusFailure && !failure.reason.empty()), what);
  if (status == StatusSuccess) check(file);
  return 0;
}

}  // namespace

int FuzzToOtb(const uint8_t* data, size_t size) {
  return WriteAndCheck(
      data, size, "the OTB writer succeeds or says why not",
      [](const Font& font, std::vector<uint8_t>& file, Failure& failure) {
        return BuildOtbFile({{&font, "fuzz"}}, file, &failure);
      },
      [](const std::vector<uint8_t>& file) { fuzzsupport::CheckOtbFile(file, 1); });
}

int FuzzToTtf(const uint8_t* data, size_t size) {
  return WriteAndCheck(
      data, size, "the TrueType writer succeeds or says why not",
      [](const Font& font, std::vector<uint8_t>& file, Failure& failure) {
        return BuildTtfFile({{&font, "fuzz"}}, TtfWriteOptions{}, file, &failure);
      },
      [](const std::vector<uint8_t>& file) { fuzzsupport::CheckTtfFile(file); });
}
