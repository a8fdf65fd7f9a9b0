// The four header lines of a BDF file: STARTFONT, FONT, SIZE and FONTBOUNDINGBOX.
#include "bdf/bdf_read_failure.h"
#include "bdf/bdf_scan.h"

bool ReadBdfHeader(BdfReadState& state) {
  if (!NextBdfLine(state)) return false;
  {
    BdfCursor c = CursorOf(state.lines.line);
    const char* word = nullptr;
    int32_t length = 0;
    // Only the first word counts: "STARTFONT 2.1 extra" is fine.
    if (!MatchBdfKeyword(c, "STARTFONT") || !ScanBdfWord(c, word, length) || length != 3 ||
        std::memcmp(word, "2.1", 3) != 0) {
      return FailBdfRead(state, "expected STARTFONT 2.1");
    }
  }

  if (!NextBdfLine(state)) return false;
  {
    BdfCursor c = CursorOf(state.lines.line);
    if (!MatchBdfKeyword(c, "FONT")) return FailBdfRead(state, "expected FONT");
    SkipBdfWhiteSpace(c);
    if (c.p >= c.end) return FailBdfRead(state, "FONT without a name");
    state.fontLineName.assign(c.p, static_cast<size_t>(c.end - c.p));  // trailing blanks kept
  }

  if (!NextBdfLine(state)) return false;
  state.sizeLine = state.lines.lineNumber;
  {
    BdfCursor c = CursorOf(state.lines.line);
    if (!MatchBdfKeyword(c, "SIZE") || !ScanBdfFloat(c, state.sizeInPoints) ||
        !ScanBdfInt(c, state.xResolution) || !ScanBdfInt(c, state.yResolution)) {
      return FailBdfRead(state, "expected SIZE with a point size and two resolutions");
    }
    if (!(state.sizeInPoints >= 1.0f)) return FailBdfRead(state, "point size below 1");
    if (state.xResolution < 1 || state.yResolution < 1) {
      return FailBdfRead(state, "resolution below 1");
    }
  }

  if (!NextBdfLine(state)) return false;
  // Its values are not needed: the bounds are computed from the glyphs.
  if (!HasKeywordPrefix(state.lines.line, "FONTBOUNDINGBOX")) {
    return FailBdfRead(state, "expected FONTBOUNDINGBOX");
  }
  return true;
}
