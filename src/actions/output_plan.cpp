#include "actions/output_plan.h"

#include <sys/stat.h>

#include <string_view>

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

PlannedOutput PlanFamilyOutput(const std::vector<std::string>& files, const OutputForm& form) {
  PlannedOutput plan;
  plan.form = form;
  if (files.empty()) return plan;
  OutputForm plain;
  plain.format = form.format;
  const size_t suffixLength = MakeOutputName("", plain).size();
  std::vector<std::string> stems;
  for (const std::string& file : files) {
    std::string name = MakeOutputName(file, plain);
    name.resize(name.size() - suffixLength);
    stems.push_back(std::move(name));
  }
  size_t shared = stems.front().size();
  for (const std::string& stem : stems) {
    size_t n = 0;
    while (n < shared && n < stem.size() && stem[n] == stems.front()[n]) ++n;
    shared = n;
  }
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto separator = [](char c) {
    return std::string_view("-_. ").find(c) != std::string_view::npos;
  };
  // "terminus-12" and "terminus-16" share "terminus-1": a number is not cut in two, nor a
  // word ("sans" and "serif" share no name).
  auto endsAPart = [&](size_t n) {
    for (const std::string& stem : stems) {
      if (n == stem.size() || separator(stem[n - 1])) continue;
      if (digit(stem[n]) ? digit(stem[n - 1]) : !separator(stem[n])) return false;
    }
    return true;
  };
  while (shared > 0 && !endsAPart(shared)) --shared;
  while (shared > 0 && separator(stems.front()[shared - 1])) --shared;
  plan.path = shared > 0 ? stems.front().substr(0, shared) + MakeOutputName("", form)
                         : MakeOutputName(files.front(), form);
  return plan;
}

bool OutputReplacesOtherFile(const std::string& output, const std::string& input) {
  struct stat out, in;
  if (::stat(output.c_str(), &out) != 0 || !S_ISREG(out.st_mode)) return false;
  return ::stat(input.c_str(), &in) != 0 || in.st_dev != out.st_dev || in.st_ino != out.st_ino;
}

std::string ConvertFailureText(ConvertResult result, const std::string& input,
                               const std::string& output, const ConvertDetail& detail) {
  std::string line = input;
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
  return line + ": " + std::string(reason);
}
