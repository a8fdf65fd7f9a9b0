#pragma once
// Where the converter writes each FILE, and in what form, when -o does not say.
#include <string>

#include "actions/convert_action.h"

struct PlannedOutput {
  std::string path;
  OutputForm form;
};

// The output of file under its output name (MakeOutputName), in file's own directory or
// in outputDir when given. A file re-laid under its own name keeps its compression
// (OutputFormForName): a ".gz" name is replaced with gzip data, a ".Z" one with compress
// data.
PlannedOutput PlanOutput(const std::string& file, const OutputForm& form,
                         const std::string* outputDir);
