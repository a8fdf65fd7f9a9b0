/*
 * Pins down the behaviour of ScanString, a scanf-like reader, by scanning short literals and
 * checking both the returned count and the stored values. The count covers stored fields; -1 means
 * the input ended before the first one, and 0 a mismatch. Targets are checked against the
 * conversion, and text targets are bounded by their size. Several tests preset a target and look
 * at it afterwards to show that a failed field left it alone.
 */
#include "platform/scan_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(ScanText, SizeLineGivesThreeFields) {
  float points = 0;
  int32_t x = 0, y = 0;
  EXPECT_EQ(ScanString("SIZE 12 75 75", "SIZE %f%d%d", &points, &x, &y), 3);
  EXPECT_EQ(points, 12.0f);
  EXPECT_EQ(x, 75);
  EXPECT_EQ(y, 75);

  double exact = 0;
  EXPECT_EQ(ScanString("SIZE 10.5 -1e2", "SIZE %lf%f", &exact, &points), 2);
  EXPECT_EQ(exact, 10.5);
  EXPECT_EQ(points, -100.0f);
}

// Values outside the range keep their low 32 bits instead of being clamped: 4294967301 is 2^32 + 5
// and gives 5, and -2147483649 + 2^32 gives 2147483647. With %i the prefix picks the base, so 017
// is 15.
TEST(ScanText, IntegersWrapAt32Bits) {
  struct Case {
    const char* text;
    const char* format;
    int32_t want;
  } cases[] = {
      {"4294967301", "%d", 5},
      {"-2147483649", "%d", 2147483647},
      {"99999999999999999999", "%d", 1661992959},
      {"-2147483648", "%d", INT32_MIN},
      {"0x1F", "%i", 31},
      {"017", "%i", 15},
      {"-0X10", "%i", -16},
      {"9", "%i", 9},
      {"ff", "%x", 255},
      {"FFFFFFFF", "%x", -1},
      {"777", "%o", 511},
      {"+12", "%d", 12},
      {"  \t\r\n\v\f42", "%d", 42},
      {"42", "%D", 42},
  };
  for (const Case& c : cases) {
    // The preset is none of the expected values, so a field that was counted but not stored would
    // show.
    int32_t value = 12345;
    EXPECT_EQ(ScanString(c.text, c.format, &value), 1) << c.text;
    EXPECT_EQ(value, c.want) << c.text << " with " << c.format;
  }
  int16_t narrow = 0;
  EXPECT_EQ(ScanString("70000", "%hd", &narrow), 1);
  // 70000 - 65536 = 4464.
  EXPECT_EQ(narrow, 4464);  // the low 16 bits
  int64_t wide = 0;
  EXPECT_EQ(ScanString("-1", "%ld", &wide), 1);
  EXPECT_EQ(wide, -1);
}

TEST(ScanText, HighBytesAreNeitherSpaceNorDigits) {
  int32_t value = 7;
  // Superscript two and Arabic-Indic digit bytes are digits in some locales.
  EXPECT_EQ(ScanString("\xb2", "%d", &value), 0);
  EXPECT_EQ(ScanString("\xd9\xa3", "%d", &value), 0);
  EXPECT_EQ(value, 7);
  // The literals below are split after each hex escape, because a following b or c would otherwise
  // be read as another hex digit.
  char word[16];
  char next[16];
  // 0xA0 and 0x85 are white space in Latin-1 locales.
  EXPECT_EQ(ScanString("a\xa0"
                       "b\x85"
                       "c d",
                       "%s%s", word, next),
            2);
  EXPECT_STREQ(word,
               "a\xa0"
               "b\x85"
               "c");
  EXPECT_STREQ(next, "d");
  EXPECT_EQ(ScanString("\xa0"
                       "5",
                       " %d", &value),
            0);
}

TEST(ScanText, EndOfInputAndEmptyFields) {
  int32_t value = 0;
  char word[8] = "old";
  EXPECT_EQ(ScanString("", "%d", &value), -1);
  EXPECT_EQ(ScanString("", "%s", word), -1);
  // Running out of input after a stored field gives the count so far, not -1.
  EXPECT_EQ(ScanString("12", "%d %d", &value, &value), 1);
  EXPECT_EQ(ScanString("x", "%d", &value), 0);  // a mismatch is not the end of input
  EXPECT_EQ(ScanString("", ""), 0);

  // s and [ count once reached, even when nothing matches.
  char first[8], second[8] = "old";
  EXPECT_EQ(ScanString("abc   ", "%s%s", first, second), 2);
  EXPECT_STREQ(first, "abc");
  EXPECT_STREQ(second, "");
  EXPECT_EQ(ScanString("123", "%[a-z]", word), 1);
  EXPECT_STREQ(word, "");
}

TEST(ScanText, TextFieldsAndSets) {
  std::string name, font;
  // The blank in the format skips all three spaces. The set stops only at the newline, so both
  // carriage returns stay in the text.
  EXPECT_EQ(ScanString("file.pcf   -misc-fixed-medium r\r\nnext", "%s %[^\n]", &name, &font), 2);
  EXPECT_EQ(name, "file.pcf");
  EXPECT_EQ(font, "-misc-fixed-medium r\r");

  char set[16];
  // A ] right after the opening bracket belongs to the set, and a - at its end stands for itself;
  // between two characters it makes a range.
  EXPECT_EQ(ScanString("]a]b", "%[]a]", set), 1);
  EXPECT_STREQ(set, "]a]");
  EXPECT_EQ(ScanString("a-z-b", "%[a-]", set), 1);
  EXPECT_STREQ(set, "a-");
  EXPECT_EQ(ScanString("cab9", "%[a-c]", set), 1);
  EXPECT_STREQ(set, "cab");

  char two[4];
  char rest[8];
  EXPECT_EQ(ScanString("abcd", "%2s%s", two, rest), 2);
  EXPECT_STREQ(two, "ab");
  EXPECT_STREQ(rest, "cd");

  // A small buffer keeps what fits; the rest of the word is still consumed.
  char small[4];
  EXPECT_EQ(ScanString("abcdefg hi", "%s%s", small, rest), 2);
  EXPECT_STREQ(small, "abc");
  EXPECT_STREQ(rest, "hi");
  // A bare pointer carries no size, so ScanBuffer supplies it: 3 bytes hold two characters and the
  // terminator.
  char viaPointer[3];
  EXPECT_EQ(ScanString("xyz", "%s", ScanBuffer{viaPointer, sizeof viaPointer}), 1);
  EXPECT_STREQ(viaPointer, "xy");

  char a = 0, b = 0;
  EXPECT_EQ(ScanString(" x", "%c%c", &a, &b), 2);  // c takes white space too
  EXPECT_EQ(a, ' ');
  EXPECT_EQ(b, 'x');
}

TEST(ScanText, DirectivesThatEndTheScan) {
  int32_t first = 0, second = 0;
  // The width ends the first number after three digits, and the next field starts at the fourth.
  EXPECT_EQ(ScanString("12345", "%3d%d", &first, &second), 2);
  EXPECT_EQ(first, 123);
  EXPECT_EQ(second, 45);
  // A starred field is read but neither stored nor counted, so it takes no target.
  EXPECT_EQ(ScanString("1 2", "%*d %d", &first), 1);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(ScanString("b5", "a%d", &first), 0);
  EXPECT_EQ(ScanString("5% 6", "%d%% %d", &first, &second), 2);
  // An unknown conversion stops the scan there, and the 6 is never reached.
  EXPECT_EQ(ScanString("5 6", "%d %q %d", &first, &second), 1);
  EXPECT_EQ(ScanString("-", "%d", &first), 0);
  EXPECT_EQ(ScanString(".", "%f", &first), 0);

  float f = 0;
  // An e without digits adds no exponent, so the number is still accepted as 1.
  EXPECT_EQ(ScanString("1e", "%f", &f), 1);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(ScanString("-.5", "%f", &f), 1);
  EXPECT_EQ(f, -0.5f);
}

TEST(ScanText, WrongTargetsEndTheScanWithoutStoring) {
  int32_t number = 7;
  float real = 7;
  char word[8] = "old";
  char* noCharacter = nullptr;
  // The 5 stored here is the value checked at the end, which shows that the later refused scans
  // did not touch number.
  EXPECT_EQ(ScanString("5 6", "%d %d", &number), 1);  // no target for the second
  EXPECT_EQ(ScanString("5", "%d", &real), 0);
  EXPECT_EQ(real, 7.0f);
  EXPECT_EQ(ScanString("2.5", "%f", &number), 0);
  EXPECT_EQ(ScanString("abc", "%s", &number), 0);
  EXPECT_EQ(ScanString("5", "%d", word), 0);
  EXPECT_STREQ(word, "old");
  EXPECT_EQ(ScanString("x", "%c", noCharacter), 0);
  EXPECT_EQ(number, 5);
}

}  // namespace
