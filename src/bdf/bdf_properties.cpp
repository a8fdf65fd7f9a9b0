// The property block of a BDF file, its special properties and the properties added to it.
#include <algorithm>
#include <cstring>
#include <string>

#include "bdf/bdf_read_failure.h"
#include "bdf/bdf_scan.h"

namespace {

// The length must match too, so FONT does not match FONT_ASCENT as it would with a prefix test.
template <size_t N>
bool NameIs(const char* name, int32_t length, const char (&text)[N]) {
  return length == static_cast<int32_t>(N - 1) && std::memcmp(name, text, N - 1) == 0;
}

// The two arrays run in parallel: one index names the same property in both, so they must grow
// together. For a string, value holds the atom of its text.
void AppendProperty(FontInfo& info, Atom name, int32_t value, bool isString) {
  info.properties.push_back(FontProperty{name, value});
  info.propertyIsString.push_back(isString ? 1 : 0);
}

// Must hold before a double is cast to int32_t, since an out-of-range conversion is undefined. The
// bounds are open because the cast truncates: 2147483647.5 passes and becomes 2147483647. NaN
// fails both comparisons.
bool FitsInt32(double value) { return value > -2147483649.0 && value < 2147483648.0; }

bool AppendIntegerProperty(FontInfo& info, const char* name, int32_t value) {
  const Atom atom = InternString(name);
  if (atom == 0) return false;
  AppendProperty(info, atom, value, false);
  return true;
}

// A property's integer value: a whole word that the %d rule reads to its end, or a lone
// sign, which stands for 0.
bool ParsePropertyInteger(const char* word, int32_t length, int32_t& value) {
  if (length == 1 && (word[0] == '+' || word[0] == '-')) {
    value = 0;
    return true;
  }
  BdfCursor c{word, word + length};
  return ScanBdfInt(c, value) && c.p == c.end;
}

// The string value of a property: a quoted text ("" inside stands for "), or the word up
// to the next blank. False for a quote that never closes.
bool ParsePropertyString(const char* text, const char* end, std::string& value) {
  value.clear();
  while (text < end && (*text == ' ' || *text == '\t')) ++text;
  // Nothing but blanks gives an empty string, not a failure.
  if (text >= end) return true;
  if (*text != '"') {
    const char* stop = text;
    while (stop < end && *stop != ' ' && *stop != '\t' && *stop != '\r' && *stop != '\n') ++stop;
    value.assign(text, static_cast<size_t>(stop - text));
    return true;
  }
  // A quote followed by another yields one quote and skips both, so "a""b" gives a"b; a quote
  // followed by anything else closes the string.
  for (const char* p = text + 1; p < end; ++p) {
    if (*p != '"') {
      value.push_back(*p);
    } else if (p + 1 < end && p[1] == '"') {
      value.push_back('"');
      ++p;
    } else {
      return true;  // text after the closing quote is ignored
    }
  }
  return false;
}

// Notes the special names; false when the entry is not stored.
bool ApplySpecialProperty(Font& font, BdfReadState& state, const char* name, int32_t nameLength,
                          bool isString, int32_t value, int32_t entryIndex) {
  FontInfo& info = font.fontInfo;
  if (NameIs(name, nameLength, "FONT_ASCENT")) {
    if (!isString) {
      // Only the low 16 bits are kept, read as signed: 40000 becomes -25536.
      info.cellAscent = static_cast<int16_t>(static_cast<uint16_t>(value));
      state.ascentGiven = true;
    }
    // The value lives in FontInfo instead of the property list. A quoted value is dropped as well,
    // leaving ascentGiven unset, so unless another line gives an integer, ReadBdfProperties later
    // fails with FONT_ASCENT missing.
    return false;
  }
  if (NameIs(name, nameLength, "FONT_DESCENT")) {
    if (!isString) {
      info.cellDescent = static_cast<int16_t>(static_cast<uint16_t>(value));
      state.descentGiven = true;
    }
    return false;
  }
  if (NameIs(name, nameLength, "DEFAULT_CHAR")) {
    if (!isString) {
      info.defaultChar = static_cast<uint16_t>(value);
      // ReadWholeFont looks up the default glyph only when this is set, after the characters have
      // been read.
      state.defaultGiven = true;
    }
    return false;
  }
  if (NameIs(name, nameLength, "POINT_SIZE")) {
    // Each seen flag keeps ReadBdfProperties from appending its own property of the same name.
    state.seenPointSize = true;
  } else if (NameIs(name, nameLength, "RESOLUTION")) {
    state.seenResolution = true;
  } else if (NameIs(name, nameLength, "X_HEIGHT")) {
    state.seenXHeight = true;
    // The caller appends the entry at this index right after true is returned. If the name is
    // repeated, the last entry is the one FillDerivedProperties may fill in.
    state.xHeightEntry = entryIndex;
  } else if (NameIs(name, nameLength, "WEIGHT")) {
    state.seenWeight = true;
    state.weightEntry = entryIndex;
  } else if (NameIs(name, nameLength, "QUAD_WIDTH")) {
    state.seenQuadWidth = true;
    state.quadWidthEntry = entryIndex;
  } else if (NameIs(name, nameLength, "FONT")) {
    state.seenFont = true;
  } else if (NameIs(name, nameLength, "RESOLUTION_X")) {
    state.seenResolutionX = true;
  } else if (NameIs(name, nameLength, "RESOLUTION_Y")) {
    state.seenResolutionY = true;
  }
  return true;
}

// Reads one property line into the font; false with the failure recorded.
bool ReadPropertyLine(Font& font, BdfReadState& state, std::string& scratch) {
  const BdfLine& line = state.lines.line;
  BdfCursor c = CursorOf(line);
  const char* name = nullptr;
  const char* value = nullptr;
  const char* third = nullptr;
  int32_t nameLength = 0, valueLength = 0, thirdLength = 0;
  // Blanks at the end of a line make no word: "PIXEL_SIZE 12 " has two.
  ScanBdfWord(c, name, nameLength);
  if (!ScanBdfWord(c, value, valueLength)) {
    return FailBdfRead(state, "property without a value");
  }
  // A third word is an error only after an integer; a quoted string may contain blanks and so span
  // several words.
  const bool threeWords = ScanBdfWord(c, third, thirdLength);

  bool isString = false;
  int32_t propertyValue = 0;
  if (value[0] == '"') {
    isString = true;
    // Parsing restarts in the raw line just past the name, because the scanned word ends at the
    // first blank: "two words" would be cut after two.
    if (!ParsePropertyString(name + nameLength + 1, line.text + line.length, scratch)) {
      return FailBdfRead(state, "property string without a closing quote");
    }
    const Atom atom = AtomForName(scratch.data(), static_cast<int32_t>(scratch.size()), true);
    if (atom == 0) return FailBdfRead(state, "out of memory");
    propertyValue = static_cast<int32_t>(atom);
  } else if (threeWords || !ParsePropertyInteger(value, valueLength, propertyValue)) {
    return FailBdfRead(state, "property value is neither an integer nor a quoted string");
  }

  const Atom nameAtom = AtomForName(name, nameLength, true);
  if (nameAtom == 0) return FailBdfRead(state, "out of memory");
  FontInfo& info = font.fontInfo;
  // Taken before the append, so it is the slot the new entry will get.
  const int32_t index = static_cast<int32_t>(info.properties.size());
  if (ApplySpecialProperty(font, state, name, nameLength, isString, propertyValue, index)) {
    AppendProperty(info, nameAtom, propertyValue, isString);
  }
  return true;
}

}  // namespace

bool ReadBdfProperties(Font& font, BdfReadState& state) {
  if (!NextBdfLine(state)) return false;
  int32_t announced = 0;
  if (!HasKeywordPrefix(state.lines.line, "STARTPROPERTIES") ||
      ScanBdfKeywordInts(state.lines.line, "STARTPROPERTIES", &announced, 1) != 1) {
    return FailBdfRead(state, "expected STARTPROPERTIES");
  }
  FontInfo& info = font.fontInfo;
  // The count only guides the first reservation; entries are added as lines arrive.
  const size_t room = static_cast<size_t>(std::clamp(announced, 0, 256)) + 8;
  info.properties.reserve(room);
  info.propertyIsString.reserve(room);

  std::string scratch;
  for (int32_t i = 0; i < announced; ++i) {
    if (!NextBdfLine(state)) return false;
    if (HasKeywordPrefix(state.lines.line, "ENDPROPERTIES")) {
      return FailBdfRead(state, "fewer properties than STARTPROPERTIES announced");
    }
    if (!ReadPropertyLine(font, state, scratch)) return false;
  }
  if (!NextBdfLine(state)) return false;
  if (!HasKeywordPrefix(state.lines.line, "ENDPROPERTIES")) {
    return FailBdfRead(state, "expected ENDPROPERTIES");
  }
  if (!state.ascentGiven) return FailBdfRead(state, "FONT_ASCENT missing");
  if (!state.descentGiven) return FailBdfRead(state, "FONT_DESCENT missing");
  font.bitmapFont->extra->sourceProperties = static_cast<int32_t>(info.properties.size());
  FontInfo& all = font.bitmapFont->extra->allGlyphInfo;
  all.cellAscent = info.cellAscent;
  all.cellDescent = info.cellDescent;

  if (!state.seenPointSize) {
    const double pointSize = static_cast<double>(state.sizeInPoints) * 10.0;
    if (!FitsInt32(pointSize)) {
      return FailBdfReadAt(state, state.sizeLine, "SIZE point size too large for POINT_SIZE");
    }
    if (!AppendIntegerProperty(info, "POINT_SIZE", static_cast<int32_t>(pointSize))) {
      return FailBdfRead(state, "out of memory");
    }
  }
  if (!state.seenFont) {
    const Atom atom = AtomForName(state.fontLineName.data(),
                                  static_cast<int32_t>(state.fontLineName.size()), true);
    const Atom name = InternString("FONT");
    if (atom == 0 || name == 0) return FailBdfRead(state, "out of memory");
    AppendProperty(info, name, static_cast<int32_t>(atom), true);
  }
  if (!state.seenWeight) {
    state.weightEntry = static_cast<int32_t>(info.properties.size());
    if (!AppendIntegerProperty(info, "WEIGHT", -1)) return FailBdfRead(state, "out of memory");
  }
  if (!state.seenResolution && state.xResolution == state.yResolution) {
    const double resolution = state.xResolution * 100.0 / PointsPerInch;
    if (!FitsInt32(resolution)) {
      return FailBdfReadAt(state, state.sizeLine, "SIZE resolution too large for RESOLUTION");
    }
    if (!AppendIntegerProperty(info, "RESOLUTION", static_cast<int32_t>(resolution))) {
      return FailBdfRead(state, "out of memory");
    }
  }
  if (!state.seenResolutionX && !AppendIntegerProperty(info, "RESOLUTION_X", state.xResolution)) {
    return FailBdfRead(state, "out of memory");
  }
  if (!state.seenResolutionY && !AppendIntegerProperty(info, "RESOLUTION_Y", state.yResolution)) {
    return FailBdfRead(state, "out of memory");
  }
  if (!state.seenXHeight) {
    state.xHeightEntry = static_cast<int32_t>(info.properties.size());
    if (!AppendIntegerProperty(info, "X_HEIGHT", -1)) return FailBdfRead(state, "out of memory");
  }
  if (!state.seenQuadWidth) {
    state.quadWidthEntry = static_cast<int32_t>(info.properties.size());
    if (!AppendIntegerProperty(info, "QUAD_WIDTH", -1)) return FailBdfRead(state, "out of memory");
  }
  info.propertyCount = static_cast<int32_t>(info.properties.size());
  return true;
}
