#pragma once
// The dialog's Convert: a run over the files selected in the working directory.
#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "font/glyph_format.h"

// What the dialog asks a run to write: the output form and the layout of PCF images, and
// for a format that holds several sizes whether the files go into one output together.
struct ConvertRunChoice {
  GlyphFormat layout;
  OutputForm form;
  bool oneFileForAllSizes = false;
};

// How a run went: the outputs written, and a line for each file that failed
// ("second.bdf:2: cannot read: expected ENCODING") and for each warning of one that did not.
struct ConvertRunCounts {
  int written = 0;
  int failed = 0;
  int kept = 0;  // existing BDF files the user chose not to replace
  std::vector<std::string> outputs;
  std::vector<std::string> failures;
  std::vector<std::string> notes;
};

// Converts each named file of the working directory as the converter does without -o: the
// same output names (a re-laid ".gz" or ".Z" keeps its compression), an output written
// once in the run, and an existing BDF replaced only when the user answers Yes to the box
// that asks. With oneFileForAllSizes and a format that holds several sizes, the files are
// the sizes of one output named after them (PlanFamilyOutput). The wait cursor shows meanwhile and
// other tasks run after every file; nothing else is shown.
ConvertRunCounts ConvertFontFiles(const std::vector<std::string>& names,
                                  const ConvertRunChoice& choice);

// What a run did, in a line: "Convert: 2 files written (a.pcf, b.pcf), 1 failed".
std::string ConvertRunSummary(const ConvertRunCounts& counts);

// The box of a run with failures or warnings, a line for each; empty when it had none.
std::string ConvertRunReport(const ConvertRunCounts& counts);

// The caption of that box.
constexpr const char* ConvertReportCaption = "Font Compilation";

// The "Out of memory" box of a run that could not even collect its names.
void ShowConvertOutOfMemory();
