#pragma once
// Where a conversion writes each file, and in what form, when no output is named: the
// converter's and the dialog's rule alike.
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

// Whether the output is an existing regular file other than the input: a text output
// (BDF, the file people edit) is then replaced only when the user says so.
bool OutputReplacesOtherFile(const std::string& output, const std::string& input);

// A failed conversion in a line without its ending: "FILE[:LINE]: what failed: why", input
// and output as messages name them.
std::string ConvertFailureText(ConvertResult result, const std::string& input,
                               const std::string& output, const ConvertDetail& detail);
