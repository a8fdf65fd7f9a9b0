#include "cli/convert_failure_line.h"

#include "actions/output_plan.h"
#include "cli/convert_options.h"
#include "platform/visible_text.h"

std::string ConvertFailureLine(ConvertResult result, const std::string& input,
                               const std::string& output, const ConvertDetail& detail) {
  if (result == ConvertOk) return {};
  // The names and the reason may hold what a font or a file name gave.
  return VisibleText(std::string(ConvertProgramName) + ": " +
                     ConvertFailureText(result, input, output, detail)) +
         "\n";
}
