#include "cli/convert_failure_line.h"

#include <string_view>

#include "cli/convert_options.h"
#include "platform/visible_text.h"

std::string ConvertFailureLine(ConvertResult result, const std::string& input,
                               const std::string& output, const ConvertDetail& detail) {
  std::string line = std::string(ConvertProgramName) + ": " + input;
  if (result == ConvertReadFailed && detail.line > 0) {
    line += ':';
    line += std::to_string(detail.line);
  }
  std::string_view reason = detail.reason;
  switch (result) {
    case ConvertOk:
      return {};
    case ConvertOpenInputFailed:
      line += ": cannot open";
      break;
    case ConvertReadFailed:
      line += ": cannot read";
      break;
    case ConvertOpenOutputFailed:
    case ConvertWriteFailed:
      line += ": cannot write " + output;
      // "cannot write x.pcf: write failed: ..." would say it twice.
      if (reason.starts_with("write failed: ")) reason.remove_prefix(14);
      break;
  }
  // The names and the reason may hold what a font or a file name gave.
  return VisibleText(line + ": " + std::string(reason)) + "\n";
}
