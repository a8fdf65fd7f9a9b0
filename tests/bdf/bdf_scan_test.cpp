#include "bdf/bdf_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scan_text.h"

namespace {

TEST(BdfScan, KeywordIntegersFollowTheFormatRules) {
  struct Case {
    const char* text;
    int count;
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {"ENCODING 65", 1, {65}},
      {"ENCODING -1 65", 2, {-1, 65}},
      {"ENCODING65", 1, {65}},  // a blank in the format matches no blank too
      {"ENCODING\t+7\v-8", 2, {7, -8}},
      {"ENCODING 65x 66", 1, {65}},
      {"ENCODING 65 ", 1, {65}},
      {"ENCODING - 5", 0, {}},  // a sign needs a digit
      {"ENCODING", 0, {}},
      {"ENCODINGS 5", 0, {}},
      {"encoding 5", 0, {}},
      {"ENCODING 4294967361", 1, {65}},  // wraps at 32 bits
      {"ENCODING -2147483648 2147483648", 2, {INT32_MIN, INT32_MIN}},
      {"ENCODING 1 2 3", 2, {1, 2}},
  };
  for (const Case& c : cases) {
    int32_t values[2] = {0, 0};
    const BdfLine line{c.text, static_cast<int32_t>(std::strlen(c.text))};
    EXPECT_EQ(ScanBdfKeywordInts(line, "ENCODING", values, 2), c.count) << c.text;
    for (int i = 0; i < c.count && i < static_cast<int>(c.values.size()); ++i) {
      EXPECT_EQ(values[i], c.values[static_cast<size_t>(i)]) << c.text;
    }
  }
}

TEST(BdfScan, FloatFields) {
  struct Case {
    const char* text;
    bool ok;
    float value;
    const char* rest;
  };
  const float inf = INFINITY;
  const std::string zeros12 = std::string(80, '0') + "12.5 1";
  const std::string tiny = "0." + std::string(80, '0') + "5";
  const Case cases[] = {
      {"12 75", true, 12.0f, " 75"},
      {" 12.5x", true, 12.5f, "x"},
      {".5", true, 0.5f, ""},
      {"7.", true, 7.0f, ""},
      {"+1e1 2", true, 10.0f, " 2"},
      {"-2.5E-1", true, -0.25f, ""},
      {"3e", true, 3.0f, "e"},
      {"3e+", true, 3.0f, "e+"},
      {"1e40", true, inf, ""},
      {"-1e40", true, -inf, ""},
      {"1e-60", true, 0.0f, ""},
      {"0.1", true, 0.1f, ""},
      {"inf", false, 0, ""},
      {"nan", false, 0, ""},
      {"0x10", true, 0.0f, "x10"},
      {".", false, 0, ""},
      {"-", false, 0, ""},
      {"", false, 0, ""},
      // Tiny values are kept, not rounded to zero; past the largest float is infinite.
      {"1e-40", true, 1e-40f, ""},
      {"3.4028236e38", true, inf, ""},
      // Numbers longer than a line's usual fields.
      {zeros12.c_str(), true, 12.5f, " 1"},
      {tiny.c_str(), true, 0.0f, ""},
  };
  for (const Case& c : cases) {
    BdfCursor cursor{c.text, c.text + std::strlen(c.text)};
    float value = -99.0f;
    ASSERT_EQ(ScanBdfFloat(cursor, value), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(std::string(cursor.p, cursor.end), c.rest) << c.text;
  }
}

TEST(BdfScan, WordsAreRunsOfNonWhiteSpace) {
  const char* text = " \tPIXEL_SIZE  12 \xA0x ";
  BdfCursor c{text, text + std::strlen(text)};
  std::vector<std::string> words;
  const char* word = nullptr;
  int32_t length = 0;
  while (ScanBdfWord(c, word, length)) words.emplace_back(word, static_cast<size_t>(length));
  // Trailing blanks make no word; bytes from 0x80 up are not white space.
  EXPECT_EQ(words, (std::vector<std::string>{"PIXEL_SIZE", "12", "\xA0x"}));
}

// The fast scanner stands in for formatted input on the reader's lines; both must read
// every line alike. Fields are listed as the format's conversions would store them; a
// scan that ends before its first field stores none either way.
struct Fields {
  int count = 0;
  std::vector<std::string> values;  // integers in decimal, floats as %a
  bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Fields& f) {
  os << f.count << ":";
  for (const std::string& v : f.values) os << " [" << v << "]";
  return os;
}

std::string FloatText(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", static_cast<double>(v));
  return text;
}

Fields Stored(int count, std::vector<std::string> values) {
  Fields f;
  f.count = count < 0 ? 0 : count;
  values.resize(static_cast<size_t>(f.count));
  f.values = std::move(values);
  return f;
}

// "KEYWORD %d %d ..." with four fields at most.
template <size_t N>
void ExpectIntegersAgree(const char (&keyword)[N], const char* text) {
  const BdfLine line{text, static_cast<int32_t>(std::strlen(text))};
  int32_t fast[4] = {0, 0, 0, 0};
  const int fastCount = ScanBdfKeywordInts(line, keyword, fast, 4);
  int32_t slow[4] = {0, 0, 0, 0};
  const std::string format = std::string(keyword) + " %d %d %d %d";
  const int slowCount = ScanString(text, format.c_str(), &slow[0], &slow[1], &slow[2], &slow[3]);
  auto values = [](const int32_t* v) {
    return std::vector<std::string>{std::to_string(v[0]), std::to_string(v[1]),
                                    std::to_string(v[2]), std::to_string(v[3])};
  };
  EXPECT_EQ(Stored(fastCount, values(fast)), Stored(slowCount, values(slow))) << "'" << text << "'";
}

TEST(BdfScan, AgreesWithFormattedInputOnIntegerLines) {
  const char* lines[] = {
      "ENCODING 65",
      "ENCODING -1 65",
      "ENCODING65",
      "ENCODING\t+7\v-8",
      "ENCODING 65x 66",
      "ENCODING 65 ",
      "ENCODING - 5",
      "ENCODING",
      "ENCODING ",
      "ENCODINGS 5",
      "encoding 5",
      "ENCODING 4294967361",
      "ENCODING -2147483648 2147483648",
      "ENCODING 1 2 3 4 5",
      "ENCODING 0x41",
      "ENCODING 007 -0",
      "ENCODING +",
      "ENCODING --5",
      "ENCODING 99999999999999999999",
      "ENCODING\xA0"
      "65",
      "ENCODING \f\r\v 5",
      "ENCODING 5,6",
      "ENCODING 5\xA0"
      "6",
  };
  for (const char* text : lines) ExpectIntegersAgree("ENCODING", text);
  for (const char* text :
       {"BBX 8 16 0 -2", "BBX 8 16 0", "BBX -8 +16 -0 -2 9", "BBX8 16 0 -2", "BBX 8 16 0 x"}) {
    ExpectIntegersAgree("BBX", text);
  }
}

// "SIZE %f%d%d", as the header reads it. Lines that do not agree must still read the
// same point size.
void ExpectSizeLinesAgree(const char* text, bool agree) {
  BdfCursor c{text, text + std::strlen(text)};
  float size = 0;
  int32_t x = 0, y = 0;
  int fastCount = 0;
  if (MatchBdfKeyword(c, "SIZE") && ScanBdfFloat(c, size)) {
    fastCount = 1;
    if (ScanBdfInt(c, x)) fastCount = ScanBdfInt(c, y) ? 3 : 2;
  }
  float slowSize = 0;
  int32_t slowX = 0, slowY = 0;
  const int slowCount = ScanString(text, "SIZE %f%d%d", &slowSize, &slowX, &slowY);
  const Fields fast = Stored(fastCount, {FloatText(size), std::to_string(x), std::to_string(y)});
  const Fields slow =
      Stored(slowCount, {FloatText(slowSize), std::to_string(slowX), std::to_string(slowY)});
  if (agree) {
    EXPECT_EQ(fast, slow) << "'" << text << "'";
  } else {
    EXPECT_NE(fast, slow) << "'" << text << "' now reads alike: move it to the table";
    EXPECT_EQ(FloatText(size), FloatText(slowSize)) << "'" << text << "'";
  }
}

TEST(BdfScan, AgreesWithFormattedInputOnSizeLines) {
  const char* lines[] = {
      "SIZE 12 75 75",
      "SIZE 12.5 75 100",
      "SIZE .5 75 75",
      "SIZE 7. 1 2",
      "SIZE +1e1 2 3",
      "SIZE -2.5E-1 4 5",
      "SIZE 3e5x 75 75",
      "SIZE 3e-1 75",
      "SIZE 1e40 75 75",
      "SIZE -1e40 1 1",
      "SIZE 1e-60 1 1",
      "SIZE 0.1 1 1",
      "SIZE 3.4028235e38 1 1",
      "SIZE 3.4028236e38 1 1",
      "SIZE 1.4e-45 1 1",
      "SIZE 7e-46 1 1",
      "SIZE 12.00000001 1 1",
      "SIZE 16777217 1 1",
      "SIZE 0x10 75 75",
      "SIZE inf 75 75",
      "SIZE nan 1 1",
      "SIZE . 1 1",
      "SIZE - 1 1",
      "SIZE",
      "SIZE 12",
      "SIZE 12 75",
      "SIZE12 75 75",
      "SIZE 1.5.5 2 3",
      "SIZE 1e5000 1 1",
      "SIZE 00012 1 1",
      "SIZE 1E+2 1 1",
      "SIZE\t12\t75\t75",
  };
  for (const char* text : lines) ExpectSizeLinesAgree(text, true);
  // Known difference: an exponent letter without digits ends the fast scanner's number
  // before the letter, while formatted input takes the letter (and a sign after it) into
  // the number. Both read 3; the SIZE line then fails only with the fast scanner.
  for (const char* text : {"SIZE 3e 75 75", "SIZE 3e+ 75 75"}) ExpectSizeLinesAgree(text, false);
}

// "%s%s%s", as a property line is split: with the fast scanner, or with formatted input.
Fields PropertyWords(const char* text, bool formatted) {
  if (formatted) {
    char a[256] = {}, b[256] = {}, d[256] = {};
    const int count = ScanString(text, "%s%s%s", a, b, d);
    return Stored(count, {a, b, d});
  }
  BdfCursor c{text, text + std::strlen(text)};
  std::vector<std::string> words;
  const char* word = nullptr;
  int32_t length = 0;
  while (words.size() < 3 && ScanBdfWord(c, word, length))
    words.emplace_back(word, static_cast<size_t>(length));
  return Stored(static_cast<int>(words.size()), words);
}

TEST(BdfScan, AgreesWithFormattedInputOnWords) {
  // "KEYWORD %s" for the keyword lines, "%s%s%s" for property lines.
  const char* keywordLines[] = {"STARTCHAR A",         "STARTCHAR  uni0041 extra",
                                "STARTCHAR",           "STARTCHAR \t ",
                                "STARTCHAR\t\xA0name", "STARTCHARX",
                                "STARTCHAR a\vb",      "startchar A"};
  for (const char* text : keywordLines) {
    BdfCursor c{text, text + std::strlen(text)};
    const char* word = nullptr;
    int32_t length = 0;
    const int fastCount = MatchBdfKeyword(c, "STARTCHAR") && ScanBdfWord(c, word, length) ? 1 : 0;
    char slow[256] = {};
    const int slowCount = ScanString(text, "STARTCHAR %s", slow);
    EXPECT_EQ(Stored(fastCount, {fastCount ? std::string(word, static_cast<size_t>(length)) : ""}),
              Stored(slowCount, {slow}))
        << "'" << text << "'";
  }
  const char* propertyLines[] = {"FOUNDRY \"Misc\"",
                                 "  COPYRIGHT \"a b\" c d",
                                 "A\vB\fC\rD",
                                 "LONELY",
                                 "",
                                 "X\xA0Y 1",
                                 "N \"\" \"\"",
                                 "A B C "};
  for (const char* text : propertyLines) {
    EXPECT_EQ(PropertyWords(text, false), PropertyWords(text, true)) << "'" << text << "'";
  }
  // Known difference, kept on purpose: formatted input counts a %s that meets only the
  // blanks at the end of a line as an empty word, so "PIXEL_SIZE 12 " would have three
  // words and fail as an unquoted value; the property reader takes blanks at the end as
  // no word.
  EXPECT_EQ(PropertyWords("PIXEL_SIZE 12 ", false), Stored(2, {"PIXEL_SIZE", "12"}));
  EXPECT_EQ(PropertyWords("PIXEL_SIZE 12 ", true), Stored(3, {"PIXEL_SIZE", "12", ""}));
  EXPECT_EQ(PropertyWords(" \t ", false), Stored(0, {}));
  EXPECT_EQ(PropertyWords(" \t ", true), Stored(1, {""}));
}

}  // namespace
