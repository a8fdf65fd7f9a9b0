#pragma once
// Where a conversion writes each file, and in what form, when no output is named: the
// converter's and the dialog's rule alike.
#include <string>
#include <vector>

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

// The one output of several files, the sizes of one family, in the working directory: the
// name the files' output names share ("terminus-12.bdf" and "terminus-16.bdf" give
// "terminus.otb"), cut before a number they differ in and any separator left at its end;
// the first file's output name when they share none.
PlannedOutput PlanFamilyOutput(const std::vector<std::string>& files, const OutputForm& form);

// Whether the output is an existing regular file other than the input: a text output
// (BDF, the file people edit) is then replaced only when the user says so.
bool OutputReplacesOtherFile(const std::string& output, const std::string& input);

// A failed conversion in a line without its ending: "FILE[:LINE]: what failed: why", input
// and output as messages name them.
std::string ConvertFailureText(ConvertResult result, const std::string& input,
                               const std::string& output, const ConvertDetail& detail);
