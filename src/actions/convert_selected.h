#pragma once
// The Convert button's run over the files selected in the dialog.
#include <string>
#include <vector>

#include "font/glyph_format.h"
#include "actions/convert_action.h"

// Converts each named file of the working directory to a file of its base name in the
// form asked for (PCF in the given layout by default), in order. A failed file gets one OK/Cancel
// box, and Cancel ends the run after that file; the wait cursor shows meanwhile, other tasks run
// after every file, and "Compilation complete" closes a run that was not stopped. Returns how many
// files were converted; counts, when given, says how the run went.
struct ConvertRunCounts {
  int written = 0;
  int failed = 0;
  int notTried = 0;  // left after a Cancel
};
int ConvertFontFiles(const std::vector<std::string>& names, const GlyphFormat& format,
                     ConvertRunCounts* counts = nullptr, const OutputForm& form = {});

// What a run did, in a line: "Convert: 2 files written, 1 failed", and after a Cancel
// ", 3 not converted".
std::string ConvertRunSummary(const ConvertRunCounts& counts);

// The "Out of memory" box of a run that could not even collect its names.
void ShowConvertOutOfMemory();
