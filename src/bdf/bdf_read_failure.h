#pragma once
// How the steps of a BDF read record why it failed, and the next line a step needs.
#include <cstdint>

#include "bdf/bdf_read_state.h"
#include "bdf/bdf_scan.h"

// Records a fault found on the given line (0: no one line); always false, for
// "return Fail(...)". The reasons are fixed texts; memory running out while one is copied
// is caught where the read began, like any other exhaustion.
inline bool FailBdfReadAt(BdfReadState& state, int64_t line, const char* reason) {
  state.failure.reason = reason;
  state.failure.line = line;
  return false;
}

// The same on the current line.
inline bool FailBdfRead(BdfReadState& state, const char* reason) {
  return FailBdfReadAt(state, state.lines.lineNumber, reason);
}

// Records why the next line could not be read (end of input or an over-long line).
bool FailBdfLineMissing(BdfReadState& state);

// The next line, or false with the failure recorded.
inline bool NextBdfLine(BdfReadState& state) {
  return ReadBdfLine(state.lines) || FailBdfLineMissing(state);
}

// The next line scanned as "KEYWORD %d %d ...": count is the number of fields stored, 0
// when the line holds another keyword. False when there is no next line.
template <size_t N>
inline bool NextBdfKeywordInts(BdfReadState& state, const char (&keyword)[N], int32_t* values,
                               int maxCount, int& count) {
  count = TakePlainKeywordIntsLine(state.lines, keyword, values, maxCount);
  if (count >= 0) return true;
  if (!NextBdfLine(state)) return false;
  count = ScanBdfKeywordInts(state.lines.line, keyword, values, maxCount);
  return true;
}
