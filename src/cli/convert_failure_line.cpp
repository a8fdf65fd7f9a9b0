#include "cli/convert_failure_line.h"

#include "actions/output_plan.h"
#include "cli/convert_options.h"

std::string ConvertFailureLine(ConvertResult result, const std::string& input,
                               const std::string& output, const ConvertDetail& detail) {
  if (result == ConvertOk) return {};
  return std::string(ConvertProgramName) + ": " +
         ConvertFailureText(result, input, output, detail) + "\n";
}
