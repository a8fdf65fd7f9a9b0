// Text shown on a terminal: controls and bytes that are no UTF-8 escaped, all else as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/visible_text.h"

TEST(VisibleText, EscapesControlsAndMalformedBytesOnly) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1", ""},
      {"C:\\fonts\\x1b", ""},  // backslashes stay
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"nul\0del\x7f"s, "nul\\x00del\\x7f"},
      {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0", ""},  // UTF-8 up to four bytes, NBSP
      {"\xc2\x9b" "2J \xc2\x80", "\\xc2\\x9b2J \\xc2\\x80"},      // C1 controls
      {"\x80\xff", "\\x80\\xff"},                                 // no lead byte
      {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},    // overlong forms
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                        // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},               // past U+10FFFF
      {"end \xe2\x82", "end \\xe2\\x82"},                         // cut short
      {"\xe2(\xa1", "\\xe2(\\xa1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(VisibleText(c.text), c.shown.empty() ? c.text : c.shown);
  }
}
