#include "actions/convert_action.h"

std::string ConvertResultMessage(ConvertResult result, const std::string& inputName,
                                 const std::string& outputName) {
  switch (result) {
    case ConvertOk:
      return {};
    case ConvertOpenInputFailed:
      return "Could not open input file '" + inputName + "'";
    case ConvertReadFailed:
      return "Could not read input file '" + inputName + "'";
    case ConvertOpenOutputFailed:
      return "Could not open output file '" + outputName + "'";
    case ConvertWriteFailed:
      return "Could not write output file '" + outputName + "'";
  }
  return {};
}

std::string MakeOutputName(const std::string& inputName) {
  return MakeOutputName(inputName, OutputForm{});
}

std::string MakeOutputName(const std::string& inputName, const OutputForm& form) {
  return inputName.substr(0, inputName.find('.')) + OutputFormat(form).suffix +
         (form.gzip ? ".gz" : "");
}
