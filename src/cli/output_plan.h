#pragma once
// Where the converter writes each FILE, and in what form, when -o does not say.
#include <string>

#include "actions/convert_action.h"

struct PlannedOutput {
  std::string path;
  OutputForm form;
  // Said on standard error once the file is written, unless the run is quiet; empty when
  // there is nothing to say.
  std::string note;
};

// The output of file under its output name (MakeOutputName), in file's own directory or
// in outputDir when given. A file re-laid under its own name keeps its compression: a
// ".gz" name is replaced with gzip data, and a ".Z" one, whose compress data is not
// written, gives the ".gz" name and a note that the ".Z" file was left as it was.
PlannedOutput PlanOutput(const std::string& file, const OutputForm& form,
                         const std::string* outputDir);
