/*
 * Checks the property block of a BDF font: how values are parsed, which properties the reader adds
 * or fills in itself, and which faults it reports. WithProperties adds lines to those a default
 * font already has, Read() parses the resulting text, and Properties() turns the stored list into
 * printable pairs for comparison. FONT_ASCENT, FONT_DESCENT and DEFAULT_CHAR do not appear in that
 * list, because they end up in fields of fontInfo instead. The order of the stored properties is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bdf/bdf_text.h"

namespace {

using bdftext::Property;
using bdftext::Read;
using bdftext::StringProperty;

// The quotes around strings keep the string "5" apart from the integer 5 once both are text.
struct NamedValue {
  std::string name;
  std::string value;  // integers in decimal, strings quoted
  bool operator==(const NamedValue&) const = default;
};

std::ostream& operator<<(std::ostream& os, const NamedValue& p) {
  return os << p.name << "=" << p.value;
}

// Also checks that the stored count and the string flags match the property list in size. These
// are EXPECT checks because a fatal ASSERT cannot be used in a function that returns a value.
std::vector<NamedValue> Properties(const Font& font) {
  std::vector<NamedValue> out;
  const FontInfo& info = font.fontInfo;
  EXPECT_EQ(info.propertyCount, static_cast<int32_t>(info.properties.size()));
  EXPECT_EQ(info.propertyIsString.size(), info.properties.size());
  for (size_t i = 0; i < info.properties.size(); ++i) {
    const FontProperty& p = info.properties[i];
    // A string property holds an atom in its value, so the flag at the same index decides whether
    // the number is looked up as a name or printed.
    std::string value = info.propertyIsString[i]
                            ? "\"" + std::string(AtomName(static_cast<Atom>(p.value))) + "\""
                            : std::to_string(p.value);
    out.push_back({AtomName(p.nameAtom), value});
  }
  return out;
}

// The extra lines go after the default ones, which supply the FONT_ASCENT and FONT_DESCENT that a
// successful read needs.
bdftext::Font WithProperties(std::vector<std::string> extra) {
  bdftext::Font f;
  f.properties.insert(f.properties.end(), extra.begin(), extra.end());
  return f;
}

TEST(BdfProperties, MissingPropertiesAreAppendedInOrder) {
  const auto r = Read(bdftext::Font{}.Text());
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  // X_HEIGHT and QUAD_WIDTH come from the one glyph (3 wide, 2 high, advance 8).
  const std::vector<NamedValue> expected = {
      {"POINT_SIZE", "120"},  {"FONT", "\"-test-font\""}, {"WEIGHT", "10"},  {"RESOLUTION", "103"},
      {"RESOLUTION_X", "75"}, {"RESOLUTION_Y", "75"},     {"X_HEIGHT", "2"}, {"QUAD_WIDTH", "8"},
  };
  EXPECT_EQ(Properties(r.font), expected);
  EXPECT_EQ(r.font.fontInfo.cellAscent, 6);
  EXPECT_EQ(r.font.fontInfo.cellDescent, 2);
  // The ascent and descent are held twice, in the font's own info and in that of the bitmap font's
  // extra data, and both copies must agree.
  EXPECT_EQ(r.font.bitmapFont->extra->allGlyphInfo.cellAscent, 6);
  EXPECT_EQ(r.font.bitmapFont->extra->allGlyphInfo.cellDescent, 2);
}

TEST(BdfProperties, GivenPropertiesAreKeptAndSpecialOnesNotStored) {
  auto f = WithProperties({"FOUNDRY \"Misc\"", "DEFAULT_CHAR 65", "POINT_SIZE 99", "WEIGHT 7",
                           "RESOLUTION_X 1", "FONT \"given\"", "COPYRIGHT \"x\"", "COPYRIGHT 5"});
  f.header = "STARTFONT 2.1\nFONT -line-name\nSIZE 12 75 100\nFONTBOUNDINGBOX 1 1 0 0\n";
  const auto r = Read(f.Text());
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  // Resolutions differ: no RESOLUTION is added.
  const std::vector<NamedValue> expected = {
      {"FOUNDRY", "\"Misc\""}, {"POINT_SIZE", "99"},   {"WEIGHT", "7"},    {"RESOLUTION_X", "1"},
      {"FONT", "\"given\""},   {"COPYRIGHT", "\"x\""}, {"COPYRIGHT", "5"}, {"RESOLUTION_Y", "100"},
      {"X_HEIGHT", "2"},       {"QUAD_WIDTH", "8"},
  };
  EXPECT_EQ(Properties(r.font), expected);
  EXPECT_EQ(r.font.fontInfo.defaultChar, 65);
}

TEST(BdfProperties, ValuesOfPropertyLines) {
  struct Case {
    const char* line;
    const char* value;  // nullptr: the read fails
  };
  // Integers wrap at 32 bits: 4294967308 is 2^32 + 12 and reads as 12. A sign alone reads as 0.
  // Within a string a doubled quote stands for one quote, which is why the last "open" row fails:
  // its final two quotes are one character of the text, and nothing closes the string. Text after
  // a closing quote is ignored, while a second word after an integer is a fault.
  const Case cases[] = {
      {"PIXEL_SIZE 12 ", "12"},  // trailing blanks make no third word
      {"PIXEL_SIZE 12\t \t", "12"},
      {"  \tPIXEL_SIZE\t-12", "-12"},
      {"PIXEL_SIZE +", "0"},
      {"PIXEL_SIZE -", "0"},
      {"PIXEL_SIZE 4294967308", "12"},
      {"PIXEL_SIZE 12 13", nullptr},
      {"PIXEL_SIZE 12x", nullptr},
      {"PIXEL_SIZE", nullptr},
      {"PIXEL_SIZE Misc", nullptr},
      {"PIXEL_SIZE \"Misc\"", "\"Misc\""},
      {"PIXEL_SIZE \"Misc Fixed\" trailing", "\"Misc Fixed\""},
      {"PIXEL_SIZE \"a \"\"b\"\" c\"", "\"a \"b\" c\""},
      {"PIXEL_SIZE \"\"", "\"\""},
      {"PIXEL_SIZE \"\"\"\"", "\"\"\""},
      {"PIXEL_SIZE \"open", nullptr},
      {"PIXEL_SIZE \"open \"\"", nullptr},
      {"PIXEL_SIZE \t  \"tabbed\"", "\"tabbed\""},
  };
  for (const Case& c : cases) {
    const auto r = Read(WithProperties({c.line}).Text());
    if (c.value == nullptr) {
      EXPECT_EQ(r.status, StatusFailure) << c.line;
      continue;
    }
    ASSERT_EQ(r.status, StatusSuccess) << c.line << ": " << r.error.reason;
    const std::vector<NamedValue> all = Properties(r.font);
    ASSERT_FALSE(all.empty());
    // The default ascent and descent lines come earlier in the text but are not stored, so the
    // line under test is the first entry.
    EXPECT_EQ(all.front(), (NamedValue{"PIXEL_SIZE", c.value})) << c.line;
  }
}

TEST(BdfProperties, CellAscentAndDescentMustBeIntegers) {
  struct Case {
    std::vector<std::string> properties;
    const char* reason;
  };
  // A quoted number is a string, so it counts as missing just like an absent line.
  const Case cases[] = {
      {{"FONT_DESCENT 2"}, "FONT_ASCENT missing"},
      {{"FONT_ASCENT 6"}, "FONT_DESCENT missing"},
      {{"FONT_ASCENT \"6\"", "FONT_DESCENT 2"}, "FONT_ASCENT missing"},
      {{"FONT_ASCENT 6", "FONT_DESCENT \"2\""}, "FONT_DESCENT missing"},
  };
  for (const Case& c : cases) {
    bdftext::Font f;
    f.properties = c.properties;
    const auto r = Read(f.Text());
    EXPECT_EQ(r.status, StatusFailure);
    EXPECT_EQ(r.error.reason, c.reason);
    EXPECT_EQ(r.error.line,
              6 + static_cast<int64_t>(c.properties.size()));  // the ENDPROPERTIES line
  }
  // The low 16 bits are kept.
  bdftext::Font f;
  // 65542 is 65536 + 6 and gives 6, and 65601 is 65536 + 65 and gives 65. The ascent and descent
  // stay signed, so -1 is kept.
  f.properties = {"FONT_ASCENT 65542", "FONT_DESCENT -1", "DEFAULT_CHAR 65601"};
  const auto r = Read(f.Text());
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  EXPECT_EQ(r.font.fontInfo.cellAscent, 6);
  EXPECT_EQ(r.font.fontInfo.cellDescent, -1);
  EXPECT_EQ(r.font.fontInfo.defaultChar, 65);
}

TEST(BdfProperties, DerivedValuesReplaceMinusOne) {
  bdftext::Font f = WithProperties({"X_HEIGHT -1", "WEIGHT -1", "QUAD_WIDTH -1"});
  const auto r = Read(f.Text());
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  EXPECT_EQ(Property(r.font, "X_HEIGHT"), 2);
  EXPECT_EQ(Property(r.font, "WEIGHT"), 10);
  EXPECT_EQ(Property(r.font, "QUAD_WIDTH"), 8);
  // The three given names plus POINT_SIZE, FONT, RESOLUTION, RESOLUTION_X and RESOLUTION_Y.
  EXPECT_EQ(r.font.fontInfo.propertyCount, 8);  // nothing appended for the names given

  // The last of two entries is the one filled in; a given value stays.
  const auto twice = Read(WithProperties({"X_HEIGHT -1", "X_HEIGHT -1", "QUAD_WIDTH 3"}).Text());
  ASSERT_EQ(twice.status, StatusSuccess);
  const std::vector<NamedValue> all = Properties(twice.font);
  EXPECT_EQ(all[0], (NamedValue{"X_HEIGHT", "-1"}));
  EXPECT_EQ(all[1], (NamedValue{"X_HEIGHT", "2"}));
  EXPECT_EQ(Property(twice.font, "QUAD_WIDTH"), 3);
}

TEST(BdfProperties, BlockStructure) {
  struct Case {
    std::vector<std::string> properties;
    int count;
    const char* reason;
    int64_t line;
  };
  const Case cases[] = {
      {{"FONT_ASCENT 6", "FONT_DESCENT 2"},
       3,
       "fewer properties than STARTPROPERTIES announced",
       8},
      {{"FONT_ASCENT 6", "FONT_DESCENT 2", "X 1"}, 2, "expected ENDPROPERTIES", 8},
      {{"FONT_ASCENT 6", "FONT_DESCENT 2"}, 1, "expected ENDPROPERTIES", 7},
      {{}, 0, "FONT_ASCENT missing", 6},
      {{"FONT_ASCENT 6", "FONT_DESCENT 2", "ENDPROPERTIESX"},
       3,
       "fewer properties than STARTPROPERTIES announced",
       8},
  };
  for (const Case& c : cases) {
    bdftext::Font f;
    f.properties = c.properties;
    f.propertyCount = c.count;
    const auto r = Read(f.Text());
    EXPECT_EQ(r.status, StatusFailure);
    EXPECT_EQ(r.error.reason, c.reason) << c.count;
    EXPECT_EQ(r.error.line, c.line) << c.count;
  }
  const auto missing =
      Read("STARTFONT 2.1\nFONT f\nSIZE 12 75 75\nFONTBOUNDINGBOX 1 1 0 0\nCHARS 1\n");
  EXPECT_EQ(missing.error.reason, "expected STARTPROPERTIES");
  EXPECT_EQ(missing.error.line, 5);
}

// The count is only an announcement: reading must go on line by line and stop at the last line
// present, 6, without first making room for two billion entries.
TEST(BdfProperties, HugeAnnouncedCountFailsAtTheEndOfInput) {
  const std::string text =
      "STARTFONT 2.1\nFONT f\nSIZE 12 75 75\nFONTBOUNDINGBOX 1 1 0 0\n"
      "STARTPROPERTIES 2000000000\nFONT_ASCENT 1\n";
  const auto r = Read(text);
  EXPECT_EQ(r.status, StatusFailure);
  EXPECT_EQ(r.error.reason, "unexpected end of file");
  EXPECT_EQ(r.error.line, 6);
}

TEST(BdfProperties, ManyNamesWithOneLongTailReadQuickly) {
  // 100,000 property names (2.7 MB) that differ only before their last 11 bytes.
  constexpr int Count = 100000;
  bdftext::Font f;
  f.properties.reserve(Count + 2);
  for (int i = 0; i < Count; ++i)
    f.properties.push_back(std::to_string(i) + "_SHARED_TAIL_OF_A_NAME 1");
  const std::string text = f.Text();
  // The table's counter runs on across reads, so only the difference belongs to this one. The text
  // is built beforehand to keep its cost out of the timing.
  const int64_t probesBefore = GetAtomTableStats().probeSteps;
  const auto start = std::chrono::steady_clock::now();
  const auto r = Read(text);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  // The default font alone yields eight stored properties, and none of the names added here
  // replaces one of them.
  EXPECT_EQ(r.font.fontInfo.propertyCount, Count + 8);
  // A few slots a name with a sound hash; a chain through all of them is billions.
  EXPECT_LT(GetAtomTableStats().probeSteps - probesBefore, int64_t{4} * Count);
  EXPECT_LT(seconds, 2.0);  // about 0.05 s; a sanitizer build is slower
}

}  // namespace
