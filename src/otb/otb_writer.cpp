#include "otb/otb_writer.h"

#include <string>
#include <utility>

#include "font/unicode_map.h"
#include "otb/otb_advance_drift.h"
#include "otb/otb_plan.h"
#include "sfnt/sfnt_file.h"

namespace {

// The tables of a bitmap-only font, in the order clients read them.
constexpr SfntTag OtbTables[] = {
    SfntTagOf("head"), SfntTagOf("hhea"), SfntTagOf("maxp"), SfntTagOf("OS/2"), SfntTagOf("hmtx"),
    SfntTagOf("cmap"), SfntTagOf("name"), SfntTagOf("post"), SfntTagOf("EBLC"), SfntTagOf("EBDT"),
};

// Encoded glyphs kept without a code point, naming the charset.
std::string UnmappedWarning(const SfntPlan& plan) {
  if (plan.unmappedCodes == 0) return {};
  const FontInfo& info = plan.strikes[0].font->fontInfo;
  const std::string glyphs =
      std::to_string(plan.unmappedCodes) + (plan.unmappedCodes == 1 ? " glyph" : " glyphs");
  if (UnicodeMapForFont(info).kind == UnicodeMap::Kind::None) {
    return "charset " + FontCharsetName(info) + " has no known mapping to Unicode: " + glyphs +
           " kept, reachable by glyph index only";
  }
  return glyphs + (plan.unmappedCodes == 1 ? " has" : " have") +
         " no Unicode code point in charset " + FontCharsetName(info) +
         "; kept, reachable by glyph index only";
}

void AddWarnings(const SfntPlan& plan, std::vector<std::string>* notes) {
  if (notes == nullptr) return;
  for (const std::string& warning : {UnmappedWarning(plan), OtbAdvanceDriftWarning(plan)}) {
    if (!warning.empty()) notes->push_back("warning: " + warning);
  }
}

// Plans the font and builds its tables, then hands the file to put (false: "write failed").
template <typename Put>
StatusCode WriteSteps(const std::vector<OtbStrikeSource>& sources, Failure* failure,
                      std::vector<std::string>* notes, std::vector<uint8_t>* sizes, Put&& put) {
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
    AddWarnings(plan, notes);
    if (sizes != nullptr) {
      sizes->clear();
      for (const SfntStrike& strike : plan.strikes) sizes->push_back(strike.ppem);
    }
    return StatusSuccess;
  });
}

}  // namespace

StatusCode BuildOtbFile(const std::vector<OtbStrikeSource>& sources, std::vector<uint8_t>& file,
                        Failure* failure, std::vector<std::string>* notes,
                        std::vector<uint8_t>* sizes) {
  file.clear();
  const StatusCode status = WriteSteps(sources, failure, notes, sizes, [&](const SfntFile& built) {
    AppendSfntFile(built, file);
    return true;
  });
  if (status != StatusSuccess) std::vector<uint8_t>().swap(file);
  return status;
}

StatusCode WriteOtbFont(const std::vector<OtbStrikeSource>& sources, FontStream& stream,
                        Failure* failure, std::vector<std::string>* notes,
                        std::vector<uint8_t>* sizes) {
  return WriteSteps(sources, failure, notes, sizes,
                    [&](const SfntFile& built) { return WriteSfntFile(built, stream); });
}
