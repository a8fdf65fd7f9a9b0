/*
 * Plans one FILE's output: its name, its directory, and the changes needed when a compressed file
 * is re-laid under its own name.
 */
#include "cli/output_plan.h"

#include <string_view>

PlannedOutput PlanOutput(const std::string& file, const OutputForm& form,
                         const std::string* outputDir) {
  const size_t slash = file.rfind('/');
  // The slash stays with the directory, so a bare name gives "" and the parts join without a
  // separator.
  const std::string directory = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  const std::string base = file.substr(directory.size());
  PlannedOutput plan;
  plan.form = form;
  std::string name = MakeOutputName(base, form);
  const std::string_view compression = CompressionEnding(base);
  const OutputForm plain{form.format, false};
  const std::string_view stem = std::string_view(base).substr(0, base.size() - compression.size());
  // The name is compared with gzip off: for "a.pcf.gz" the stem "a.pcf" must come out again.
  if (!compression.empty() && OutputFormat(form).relaysInPlace &&
      MakeOutputName(base, plain) == stem) {
    plan.form.gzip = true;
    name = compression == ".gz" ? base : std::string(stem) + ".gz";
    if (compression == ".Z" && outputDir == nullptr) {
      plan.note = directory + name + " written with gzip data; " + file +
                  " was left as it was (compress data is not written)";
    }
  }
  if (outputDir == nullptr) {
    plan.path = directory + name;
  } else {
    plan.path = *outputDir + (outputDir->ends_with('/') ? "" : "/") + name;
  }
  return plan;
}
