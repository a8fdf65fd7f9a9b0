#include "cli/output_plan.h"

PlannedOutput PlanOutput(const std::string& file, const OutputForm& form,
                         const std::string* outputDir) {
  const size_t slash = file.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  const std::string base = file.substr(directory.size());
  PlannedOutput plan;
  plan.form = OutputFormForName(base, form);
  const std::string name = MakeOutputName(base, plan.form);
  if (outputDir == nullptr) {
    plan.path = directory + name;
  } else {
    plan.path = *outputDir + (outputDir->ends_with('/') ? "" : "/") + name;
  }
  return plan;
}
