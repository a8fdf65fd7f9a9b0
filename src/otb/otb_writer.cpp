#include "otb/otb_writer.h"

#include <new>

#include "otb/otb_plan.h"
#include "sfnt/sfnt_file.h"

namespace {

// The tables of a bitmap-only font, in the order clients read them.
constexpr SfntTag OtbTables[] = {
    SfntTagOf("head"), SfntTagOf("hhea"), SfntTagOf("maxp"), SfntTagOf("OS/2"), SfntTagOf("hmtx"),
    SfntTagOf("cmap"), SfntTagOf("name"), SfntTagOf("post"), SfntTagOf("EBLC"), SfntTagOf("EBDT"),
};

std::string WarningText(const SfntPlan& plan) {
  if (plan.unmappedCodes == 0) return {};
  return std::to_string(plan.unmappedCodes) +
         (plan.unmappedCodes == 1 ? " glyph has" : " glyphs have") +
         " no Unicode code point in this charset; kept, reachable by glyph index only";
}

// The plan and the file's tables; false with report->reason when the fonts cannot be one file.
bool BuildSteps(const std::vector<OtbStrikeSource>& sources, SfntFile& file,
                OtbWriteReport* report) {
  SfntPlan plan;
  std::string reason;
  if (!PlanOtbFont(sources, plan, reason)) {
    if (report != nullptr) report->reason = reason;
    return false;
  }
  Failure failure;
  if (!AssembleSfntFile(plan, OtbTables, file, &failure)) {
    if (report != nullptr) report->reason = failure.reason;
    return false;
  }
  if (report != nullptr) {
    report->unmappedCodes = plan.unmappedCodes;
    report->warning = WarningText(plan);
  }
  return true;
}

}  // namespace

StatusCode BuildOtbFile(const std::vector<OtbStrikeSource>& sources, std::vector<uint8_t>& file,
                        OtbWriteReport* report) {
  file.clear();
  try {
    SfntFile built;
    if (!BuildSteps(sources, built, report)) return StatusFailure;
    AppendSfntFile(built, file);
    return StatusSuccess;
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(file);
    if (report != nullptr) report->reason = "out of memory";
    return StatusFailure;
  }
}

StatusCode WriteOtbFont(const std::vector<OtbStrikeSource>& sources, FontStream& stream,
                        OtbWriteReport* report) {
  try {
    SfntFile built;
    if (!BuildSteps(sources, built, report)) return StatusFailure;
    if (!WriteSfntFile(built, stream)) {
      if (report != nullptr) report->reason = "write failed";
      return StatusFailure;
    }
    return StatusSuccess;
  } catch (const std::bad_alloc&) {
    if (report != nullptr) report->reason = "out of memory";
    return StatusFailure;
  }
}
