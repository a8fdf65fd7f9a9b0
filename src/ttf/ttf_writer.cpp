#include "ttf/ttf_writer.h"

#include <string>
#include <utility>

#include "platform/font_stream_record.h"
#include "sfnt/sfnt_file.h"
#include "sfnt/sfnt_metrics.h"
#include "ttf/ttf_plan.h"
#include "ttf/woff2_compress.h"

namespace {

// The tables of a TrueType font with embedded bitmaps, in the order the format recommends.
constexpr SfntTag TtfTables[] = {
    SfntTagOf("head"), SfntTagOf("hhea"), SfntTagOf("maxp"), SfntTagOf("OS/2"), SfntTagOf("hmtx"),
    SfntTagOf("cmap"), SfntTagOf("loca"), SfntTagOf("glyf"), SfntTagOf("name"), SfntTagOf("post"),
    SfntTagOf("gasp"), SfntTagOf("EBLC"), SfntTagOf("EBDT"),
};


bool Assemble(const std::vector<OtbStrikeSource>& sources, const TtfWriteOptions& options,
              SfntFile& file, std::string& reason) {
  TtfPlan plan;
  Failure why;
  if (!StartTtfPlan(sources, plan, &why)) {
    reason = std::move(why.reason);
    return false;
  }
  if (options.family != nullptr) RenameSfntFamily(plan.sfnt.style, *options.family);
  if (!AssembleSfntFile(plan.sfnt, TtfTables, file, &why)) {
    reason = std::move(why.reason);
    return false;
  }
  SfntAddUnmappedWarning(plan.sfnt, options.notes);
  return true;
}

// The TrueType file, or its WOFF2 form, in memory.
StatusCode BuildSteps(const std::vector<OtbStrikeSource>& sources, const TtfWriteOptions& options,
                      std::vector<uint8_t>& bytes, std::string& reason) {
  SfntFile file;
  if (!Assemble(sources, options, file, reason)) return StatusFailure;
  AppendSfntFile(file, bytes);
  if (!options.woff2) return StatusSuccess;
  file = SfntFile{};
  std::vector<uint8_t> compressed;
  Failure why;
  if (!CompressWoff2(bytes.data(), bytes.size(), options.woff2Quality, compressed, &why)) {
    reason = std::move(why.reason);
    return StatusFailure;
  }
  bytes = std::move(compressed);
  return StatusSuccess;
}

}  // namespace

StatusCode BuildTtfFile(const std::vector<OtbStrikeSource>& sources, const TtfWriteOptions& options,
                        std::vector<uint8_t>& file, Failure* failure) {
  file.clear();
  const StatusCode status = RunWriterSteps(
      failure, [&](std::string& reason) { return BuildSteps(sources, options, file, reason); });
  if (status != StatusSuccess) std::vector<uint8_t>().swap(file);
  return status;
}

StatusCode WriteTtfFont(const std::vector<OtbStrikeSource>& sources, const TtfWriteOptions& options,
                        FontStream& stream, Failure* failure) {
  if (!options.woff2) {  // straight from the tables to the stream
    return RunWriterSteps(failure, [&](std::string& reason) {
      SfntFile file;
      if (!Assemble(sources, options, file, reason)) return StatusFailure;
      if (!WriteSfntFile(file, stream)) {
        reason = "write failed";
        return StatusFailure;
      }
      return StatusSuccess;
    });
  }
  return RunWriterSteps(failure, [&](std::string& reason) {
    std::vector<uint8_t> bytes;
    if (BuildSteps(sources, options, bytes, reason) != StatusSuccess) return StatusFailure;
    if (FontStreamPutBytes(stream, bytes.data(), static_cast<long>(bytes.size())) < 0) {
      reason = "write failed";
      return StatusFailure;
    }
    return StatusSuccess;
  });
}
