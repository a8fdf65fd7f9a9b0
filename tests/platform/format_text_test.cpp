/*
 * Pins down the text formatter's own dialect of printf formats, both as a returned string and
 * written into a caller's buffer. The first test compares a table of results with the wanted
 * texts. The second checks the returned counts and that a size limit is kept.
 */
#include "platform/format_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace {

// The conversions run while the table is being built; what names the row when its comparison
// fails.
struct Case {
  const char* what;
  std::string got;
  std::string want;
};

TEST(FormatText, Conversions) {
  // A typed pointer makes the null reach %s as a string argument.
  const char* nothing = nullptr;
  // Several rows differ from the C library's printf: %.3d keeps the first three characters of
  // 12345, %-05d fills with zeros on the right, and %i prints as a plain i, leaving 7 for the %d
  // after it.
  Case cases[] = {
      {"path", FormatAsString("%s/%s", "C:", "fonts.dir"), "C:/fonts.dir"},
      {"width", FormatAsString("%5d", -42), "  -42"},
      {"zero pad keeps sign first", FormatAsString("%05d", -42), "-0042"},
      {"left align", FormatAsString("%-5d|", -42), "-42  |"},
      {"left align pads with the pad character", FormatAsString("%-05d|", 42), "42000|"},
      {"percent", FormatAsString("100%%"), "100%"},
      {"unknown conversion is itself, takes no argument", FormatAsString("%i%d", 7), "i7"},
      {"no padding for a literal", FormatAsString("[%5%]"), "[%]"},
      {"unsigned", FormatAsString("%u", -1), "4294967295"},
      {"hex", FormatAsString("%x %X %o", 0xBEEF, 0xBEEF, 8), "beef BEEF 10"},
      {"char", FormatAsString("%c%c", 'o', 'k'), "ok"},
      {"l changes nothing", FormatAsString("%ld %lx", 5L, 255L), "5 ff"},
      {"32-bit values", FormatAsString("%d", int64_t{0x100000005}), "5"},
      {"minimum", FormatAsString("%d", INT32_MIN), "-2147483648"},
      {"precision cuts strings", FormatAsString("%.2s|", "abcdef"), "ab|"},
      {"precision cuts numbers", FormatAsString("%.3d", 12345), "123"},
      {"precision then width", FormatAsString("%5.2s|", "abcdef"), "   ab|"},
      {"star width", FormatAsString("%*d|", 4, 7), "   7|"},
      {"negative star width aligns left", FormatAsString("%*d|", -4, 7), "7   |"},
      {"star precision", FormatAsString("%.*s|", 2, "xyz"), "xy|"},
      {"zero-padded string", FormatAsString("%05s", "ab"), "000ab"},
      {"floating dropped", FormatAsString("[%f][%5g][%e]%d", 1.5, 2.0f, 3.0, 4), "[][     ][]4"},
      {"null string is empty", FormatAsString("[%s]", nothing), "[]"},
      {"std::string", FormatAsString("%s", std::string("word")), "word"},
      {"string up to its NUL", FormatAsString("%s", std::string("ab\0cd", 5)), "ab"},
      {"mismatched kinds produce nothing", FormatAsString("[%d][%s][%c]", "x", 5, "y"), "[][][]"},
      {"missing arguments produce nothing", FormatAsString("[%d][%5s]"), "[][]"},
      {"trailing percent", FormatAsString("abc%"), "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(FormatText, ToStringCountsAndNeverOverruns) {
  char buffer[64];
  EXPECT_EQ(FormatToString(buffer, "%s/%s", "C:", "fonts.dir"), 12);
  EXPECT_STREQ(buffer, "C:/fonts.dir");

  char guarded[12];
  std::fill(std::begin(guarded), std::end(guarded), '#');
  // The whole text "0123456789-42" has 10 + 1 + 2 = 13 characters. A size of 8 keeps seven of them
  // and the NUL, and the mark at index 8 shows that nothing was written past the limit.
  EXPECT_EQ(FormatToString(guarded, 8, "%s-%d", "0123456789", 42), 13);  // what the format made
  EXPECT_STREQ(guarded, "0123456");
  EXPECT_EQ(guarded[8], '#');

  EXPECT_EQ(FormatToString(guarded, 1, "%d", 12345), 5);
  EXPECT_EQ(guarded[0], '\0');
  // With a size of 0 there is no room even for the NUL, so a null buffer serves for counting
  // alone.
  EXPECT_EQ(FormatToString(nullptr, 0, "%d", 12345), 5);

  std::string longer = FormatAsString("%s%s%600d", std::string(300, 'a'), "b", 7);
  // 300 + 1 + 600 = 901; index 300 holds the b, and the number's padding starts at 301.
  EXPECT_EQ(longer.size(), 901u);
  EXPECT_EQ(longer.substr(298, 4), "aab ");
  EXPECT_EQ(longer.back(), '7');
}

}  // namespace
