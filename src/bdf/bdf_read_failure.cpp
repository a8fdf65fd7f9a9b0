/*
 * Picks the reason and line number to record when no next line could be read, then returns false.
 */
#include "bdf/bdf_read_failure.h"

bool FailBdfLineMissing(BdfReadState& state) {
  const BdfLineReader& lines = state.lines;
  if (lines.tooLong) {
    state.failure = "line longer than 1048576 characters";
    state.failureLine = lines.lineNumber;
  } else {
    state.failure = "unexpected end of file";
    state.failureLine = BdfEndLineNumber(lines);
  }
  return false;
}
