#include "actions/convert_action.h"

#include <cctype>
#include <string_view>

namespace {

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view end = name.substr(name.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    // tolower is undefined for negative values, which a plain char above 127 can be.
    if (std::tolower(static_cast<unsigned char>(end[i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i]))) {
      return false;
    }
  }
  return true;
}

// Removes the ending, in any case, when something is left before it.
bool RemoveEnding(std::string_view& name, std::string_view ending) {
  // The size test refuses a name that is nothing but the ending, so ".bdf" written as PCF becomes
  // ".bdf.pcf".
  if (name.size() <= ending.size() || !EndsWithIgnoringCase(name, ending)) return false;
  name.remove_suffix(ending.size());
  return true;
}

}  // namespace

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
  // Reached only by a value outside the enumerators.
  return {};
}

std::string MakeOutputName(const std::string& inputName) {
  return MakeOutputName(inputName, OutputForm{});
}

std::string_view CompressionEnding(std::string_view name) {
  for (std::string_view ending : {".gz", ".Z"}) {
    if (name.size() > ending.size() && name.ends_with(ending)) return ending;
  }
  return {};
}

std::string MakeOutputName(const std::string& inputName, const OutputForm& form) {
  const FontFormat& output = OutputFormat(form);
  std::string_view name = inputName;
  name.remove_suffix(CompressionEnding(name).size());
  std::string result;
  std::string_view stem = name;
  if (RemoveEnding(stem, output.suffix)) {
    result = name;  // the output's own suffix keeps its spelling: "x.PCF" stays "x.PCF"
  } else {
    for (const FontFormat& format : FontFormats()) {
      if (RemoveEnding(name, format.suffix)) break;
    }
    result = std::string(name) + output.suffix;
  }
  if (form.gzip) result += ".gz";
  if (form.lzw) result += ".Z";
  return result;
}

OutputForm OutputFormForName(std::string_view inputName, const OutputForm& form) {
  const std::string_view compression = CompressionEnding(inputName);
  if (compression.empty() || !OutputFormat(form).relaysInPlace) return form;
  const std::string_view stem = inputName.substr(0, inputName.size() - compression.size());
  if (MakeOutputName(std::string(stem), OutputForm{form.format}) != stem) return form;
  OutputForm kept = form;
  kept.gzip = compression == ".gz";
  kept.lzw = compression == ".Z";
  return kept;
}
