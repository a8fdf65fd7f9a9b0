/*
 * Checks how the lines ahead of the property block of a BDF font are read, and which fault is
 * reported when one is missing, misplaced or out of range. Apart from one truncated text, the
 * tests put their own header into a bdftext::Font, turn the font into text with Text() and pass
 * that to Read(). The result carries a status, the font, and an error whose reason and line
 * number, counted from 1, are compared exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "bdf/bdf_text.h"

namespace {

using bdftext::Property;
using bdftext::Read;
using bdftext::StringProperty;

TEST(BdfHeader, HeaderLines) {
  struct Case {
    const char* header;
    const char* reason;  // nullptr: the read succeeds
    int64_t line;
  };
  // Further words after 2.1 are accepted but 2.10 is not, so the version is matched as a whole
  // word. The last two rows belong together: equal resolutions of 2000000000 fail because
  // RESOLUTION has to be derived from them, while 2000000000 and 2000000001 differ, so no
  // RESOLUTION is added and nothing can overflow.
  const Case cases[] = {
      {"STARTFONT 2.1 extra\nFONT f\nSIZE 12 75 75\nFONTBOUNDINGBOX\n", nullptr, 0},
      {"COMMENT a\n\nSTARTFONT 2.1\nCOMMENTS b\nFONT f\n\nSIZE 12 75 75\nFONTBOUNDINGBOX 1 1 0 0\n",
       nullptr, 0},
      {"STARTFONT 2.1\r\nFONT f\r\nSIZE 12.5 75 75\r\nFONTBOUNDINGBOX 1 1 0 0\r\n", nullptr, 0},
      {"STARTFONT 2.2\nFONT f\nSIZE 12 75 75\nFONTBOUNDINGBOX 1 1 0 0\n", "expected STARTFONT 2.1",
       1},
      {"STARTFONT 2.10\nFONT f\nSIZE 12 75 75\nFONTBOUNDINGBOX 1 1 0 0\n", "expected STARTFONT 2.1",
       1},
      {"STARTFONT\nFONT f\nSIZE 12 75 75\nFONTBOUNDINGBOX 1 1 0 0\n", "expected STARTFONT 2.1", 1},
      {"STARTFONT 2.1\nFONT  \nSIZE 12 75 75\nFONTBOUNDINGBOX 1 1 0 0\n", "FONT without a name", 2},
      {"STARTFONT 2.1\nSIZE 12 75 75\nFONT f\nFONTBOUNDINGBOX 1 1 0 0\n", "expected FONT", 2},
      {"STARTFONT 2.1\nFONT f\nSIZE 0.5 75 75\nFONTBOUNDINGBOX 1 1 0 0\n", "point size below 1", 3},
      {"STARTFONT 2.1\nFONT f\nSIZE 12 0 75\nFONTBOUNDINGBOX 1 1 0 0\n", "resolution below 1", 3},
      {"STARTFONT 2.1\nFONT f\nSIZE 12 75\nFONTBOUNDINGBOX 1 1 0 0\n",
       "expected SIZE with a point size and two resolutions", 3},
      {"STARTFONT 2.1\nFONT f\nSIZE 12 75 75\nCHARS 1\n", "expected FONTBOUNDINGBOX", 4},
      {"STARTFONT 2.1\nFONT f\nSIZE 1e40 75 75\nFONTBOUNDINGBOX 1 1 0 0\n",
       "SIZE point size too large for POINT_SIZE", 3},
      {"STARTFONT 2.1\nFONT f\nSIZE 12 2000000000 2000000000\nFONTBOUNDINGBOX 1 1 0 0\n",
       "SIZE resolution too large for RESOLUTION", 3},
      {"STARTFONT 2.1\nFONT f\nSIZE 12 2000000000 2000000001\nFONTBOUNDINGBOX 1 1 0 0\n", nullptr,
       0},
  };
  for (const Case& c : cases) {
    bdftext::Font f;
    f.header = c.header;
    const auto r = Read(f.Text());
    if (c.reason == nullptr) {
      EXPECT_EQ(r.status, StatusSuccess) << c.header << r.error.reason;
      continue;
    }
    EXPECT_EQ(r.status, StatusFailure) << c.header;
    EXPECT_EQ(r.error.reason, c.reason) << c.header;
    EXPECT_EQ(r.error.line, c.line) << c.header;
  }
  // Input that stops between header lines is reported at the last line present, here 2.
  const auto cut = Read("STARTFONT 2.1\nFONT f\n");
  EXPECT_EQ(cut.error.reason, "unexpected end of file");
  EXPECT_EQ(cut.error.line, 2);
}

TEST(BdfHeader, FontNameIsTheWholeRestOfTheLine) {
  bdftext::Font f;
  // The blanks inside and at the end must survive, so the name cannot be read as a single word.
  const std::string name = "-long" + std::string(3000, 'n') + " with blanks  ";
  f.header = "STARTFONT 2.1\nCOMMENT " + std::string(5000, 'c') + "\nFONT " + name +
             "\nSIZE 12 75 75\nFONTBOUNDINGBOX 1 1 0 0\n";
  const auto r = Read(f.Text());
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  EXPECT_EQ(StringProperty(r.font, "FONT"), name);
}

// The same SIZE line fails in HeaderLines, where POINT_SIZE must be computed from it; a given
// POINT_SIZE makes that unnecessary.
TEST(BdfHeader, HugePointSizeIsFineWhenPointSizeIsGiven) {
  bdftext::Font f;
  f.properties.push_back("POINT_SIZE 120");
  f.header = "STARTFONT 2.1\nFONT f\nSIZE 1e40 75 75\nFONTBOUNDINGBOX 1 1 0 0\n";
  const auto r = Read(f.Text());
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  EXPECT_EQ(Property(r.font, "POINT_SIZE"), 120);
}

}  // namespace
