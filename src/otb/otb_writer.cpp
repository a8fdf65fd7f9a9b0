#include "otb/otb_writer.h"

#include <string>
#include <utility>

#include "otb/otb_advance_drift.h"
#include "otb/otb_plan.h"
#include "sfnt/sfnt_file.h"
#include "sfnt/sfnt_metrics.h"

namespace {

// The tables of a bitmap-only font, in the order clients read them.
constexpr SfntTag OtbTables[] = {
    SfntTagOf("head"), SfntTagOf("hhea"), SfntTagOf("maxp"), SfntTagOf("OS/2"), SfntTagOf("hmtx"),
    SfntTagOf("cmap"), SfntTagOf("name"), SfntTagOf("post"), SfntTagOf("EBLC"), SfntTagOf("EBDT"),
};


// Plans the font and builds its tables, then hands the file to put (false: "write failed").
template <typename Put>
StatusCode WriteSteps(const std::vector<OtbStrikeSource>& sources, Failure* failure,
                      std::vector<std::string>* notes, const std::string* family,
                      std::vector<uint8_t>* sizes, Put&& put) {
  return RunWriterSteps(failure, [&](std::string& reason) {
    SfntPlan plan;
    SfntFile file;
    Failure why;
    if (!PlanOtbFont(sources, plan, &why)) {
      reason = std::move(why.reason);
      return StatusFailure;
    }
    if (family != nullptr) RenameSfntFamily(plan.style, *family);
    if (!AssembleSfntFile(plan, OtbTables, file, &why)) {
      reason = std::move(why.reason);
      return StatusFailure;
    }
    if (!put(file)) {
      reason = "write failed";
      return StatusFailure;
    }
    SfntAddUnmappedWarning(plan, notes);
    if (notes != nullptr) {
      if (std::string drift = OtbAdvanceDriftWarning(plan); !drift.empty())
        notes->push_back("warning: " + drift);
    }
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
                        const std::string* family, std::vector<uint8_t>* sizes) {
  file.clear();
  const StatusCode status =
      WriteSteps(sources, failure, notes, family, sizes, [&](const SfntFile& built) {
    AppendSfntFile(built, file);
    return true;
  });
  if (status != StatusSuccess) std::vector<uint8_t>().swap(file);
  return status;
}

StatusCode WriteOtbFont(const std::vector<OtbStrikeSource>& sources, FontStream& stream,
                        Failure* failure, std::vector<std::string>* notes,
                        const std::string* family, std::vector<uint8_t>* sizes) {
  return WriteSteps(sources, failure, notes, family, sizes,
                    [&](const SfntFile& built) { return WriteSfntFile(built, stream); });
}
