#include "otb/otb_writer.h"

#include <string>
#include <utility>

#include "otb/otb_plan.h"
#include "sfnt/sfnt_file.h"

namespace {

// The tables of a bitmap-only font, in the order clients read them.
constexpr SfntTag OtbTables[] = {
    SfntTagOf("head"), SfntTagOf("hhea"), SfntTagOf("maxp"), SfntTagOf("OS/2"), SfntTagOf("hmtx"),
    SfntTagOf("cmap"), SfntTagOf("name"), SfntTagOf("post"), SfntTagOf("EBLC"), SfntTagOf("EBDT"),
};

// The one warning: encoded glyphs kept without a code point.
void AddWarning(const SfntPlan& plan, std::vector<std::string>* notes) {
  if (plan.unmappedCodes == 0 || notes == nullptr) return;
  notes->push_back("warning: " + std::to_string(plan.unmappedCodes) +
                   (plan.unmappedCodes == 1 ? " glyph has" : " glyphs have") +
                   " no Unicode code point in this charset; kept, reachable by glyph index only");
}

// Plans the font and builds its tables, then hands the file to put (false: "write failed").
template <typename Put>
StatusCode WriteSteps(const std::vector<OtbStrikeSource>& sources, Failure* failure,
                      std::vector<std::string>* notes, Put&& put) {
  return RunWriterSteps(failure, [&](std::string& reason) {
    SfntPlan plan;
    SfntFile file;
    Failure why;
    if (!PlanOtbFont(sources, plan, &why) || !AssembleSfntFile(plan, OtbTables, file, &why)) {
      reason = std::move(why.reason);
      return StatusFailure;
    }
    if (!put(file)) {
      reason = "write failed";
      return StatusFailure;
    }
    AddWarning(plan, notes);
    return StatusSuccess;
  });
}

}  // namespace

StatusCode BuildOtbFile(const std::vector<OtbStrikeSource>& sources, std::vector<uint8_t>& file,
                        Failure* failure, std::vector<std::string>* notes) {
  file.clear();
  const StatusCode status = WriteSteps(sources, failure, notes, [&](const SfntFile& built) {
    AppendSfntFile(built, file);
    return true;
  });
  if (status != StatusSuccess) std::vector<uint8_t>().swap(file);
  return status;
}

StatusCode WriteOtbFont(const std::vector<OtbStrikeSource>& sources, FontStream& stream,
                        Failure* failure, std::vector<std::string>* notes) {
  return WriteSteps(sources, failure, notes,
                    [&](const SfntFile& built) { return WriteSfntFile(built, stream); });
}
