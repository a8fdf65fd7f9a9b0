#include "bdf/bdf_read_failure.h"

bool FailBdfLineMissing(BdfReadState& state) {
  const BdfLineReader& lines = state.lines;
  if (lines.tooLong)
    return FailBdfReadAt(state, lines.lineNumber, "line longer than 1048576 characters");
  return FailBdfReadAt(state, BdfEndLineNumber(lines), "unexpected end of file");
}
