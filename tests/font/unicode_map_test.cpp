// Font codes to Unicode by charset: the direct charsets, charsets through iconv, and the
// charset taken from the FONT name when the font lacks the two properties.
#include <gtest/gtest.h>

#include <string>

#include "font/unicode_map.h"

namespace {

struct MapCase {
  const char* registry;
  const char* encoding;
  uint32_t code;
  uint32_t expected;  // NoCodePoint: no character
};

TEST(UnicodeMap, MapsCodesOfEachCharset) {
  const MapCase cases[] = {
      {"ISO10646", "1", 0x263A, 0x263A},
      {"ISO10646", "1", 0xD800, NoCodePoint},  // a surrogate is no character
      {"ISO10646", "1", 0xFFFF, NoCodePoint},
      {"ISO8859", "1", 0xE9, 0xE9},
      {"ISO8859", "1", 0x141, NoCodePoint},  // beyond the single byte
      {"ISO8859", "5", 0xB0, 0x0410},
      {"iso8859", "2", 0xA3, 0x0141},  // registry case does not matter
      {"ISO8859", "15", 0xA4, 0x20AC},
      {"KOI8", "R", 0xC1, 0x0430},
      {"KOI8", "U", 0xA4, 0x0454},
      {"MICROSOFT", "CP1251", 0xC0, 0x0410},
      // iconv holds back a letter a combining mark might follow in these charsets.
      {"MICROSOFT", "CP1258", 0x41, 0x0041},
      {"MICROSOFT", "CP1258", 0xC3, 0x0102},
      {"MICROSOFT", "CP1258", 0xDE, 0x0303},  // the combining tilde on its own
      {"MICROSOFT", "CP1255", 0xE0, 0x05D0},
      {"TCVN", "5712", 0x61, 0x0061},
      {"TCVN", "5712", 0xA8, 0x0103},
      {"JISX0201.1976", "0", 0xB1, 0xFF71},
      {"JISX0201.1976", "0", 0x5C, 0x00A5},
      {"JISX0201.1976", "0", 0x81, NoCodePoint},  // a lead byte alone is no character
      {"JISX0208.1983", "0", 0x2422, 0x3042},
      {"JISX0208.1983", "0", 0x0041, NoCodePoint},  // outside the 94 x 94 set
      {"KSC5601.1987", "0", 0x3021, 0xAC00},
      // Charsets iconv knows by another name, or whose codes it takes in another form.
      {"JISX0213.2000", "1", 0x2422, 0x3042},
      {"JISX0213.2004", "1", 0x2921, 0x20AC},  // a row JIS X 0208 leaves empty
      {"JISX0213.2000", "2", 0x2121, 0x20089},
      {"JISX0213.2000", "2", 0x7F7F, NoCodePoint},
      {"CNS11643.1992", "1", 0x2421, 0xFF10},
      {"CNS11643.1992", "2", 0x2121, 0x4E42},
      {"CNS11643.1992", "7", 0x2121, 0x20055},
      {"VISCII1.1", "1", 0xA1, 0x1EAF},
      {"VISCII1.1", "1", 0x02, 0x1EB2},
      {"TIS620", "0", 0xA1, 0x0E01},
      {"MICROSOFT", "WIN1252", 0x80, 0x20AC},
      {"APPLE", "ROMAN", 0x80, 0x00C4},
      {"GB18030.2000", "0", 0x8140, 0x4E02},
      {"ADOBE", "FONTSPECIFIC", 0x41, NoCodePoint},
      {"", "", 0x41, NoCodePoint},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(std::string(c.registry) + "-" + c.encoding + " code " + std::to_string(c.code));
    const UnicodeMap map = UnicodeMapFor(c.registry, c.encoding);
    uint32_t codePoint = 0;
    const bool mapped = MapCodeToUnicode(map, c.code, codePoint);
    EXPECT_EQ(mapped, c.expected != NoCodePoint);
    if (mapped) {
      EXPECT_EQ(codePoint, c.expected);
    }
  }
}

TEST(UnicodeMap, UnknownCharsetHasNoMapAndTablesAreMadeOnce) {
  EXPECT_EQ(UnicodeMapFor("ADOBE", "FONTSPECIFIC").kind, UnicodeMap::Kind::None);
  EXPECT_EQ(UnicodeMapFor("NO-SUCH", "CHARSET").kind, UnicodeMap::Kind::None);
  const UnicodeMap first = UnicodeMapFor("KOI8", "R");
  const UnicodeMap again = UnicodeMapFor("koi8", "r");
  ASSERT_EQ(first.kind, UnicodeMap::Kind::Table);
  EXPECT_EQ(first.table, again.table);
  EXPECT_EQ(first.tableSize, 256u);
}

FontInfo InfoWithStrings(std::initializer_list<std::pair<const char*, const char*>> strings) {
  FontInfo info;
  for (const auto& [name, value] : strings) {
    info.properties.push_back({InternString(name), static_cast<int32_t>(InternString(value))});
    info.propertyIsString.push_back(1);
  }
  info.propertyCount = static_cast<int32_t>(info.properties.size());
  return info;
}

TEST(UnicodeMap, FontCharsetFromPropertiesElseFromItsName) {
  uint32_t codePoint = 0;
  // The properties win over the name.
  FontInfo both = InfoWithStrings({{"FONT", "-x-y-medium-r-normal--8-80-75-75-c-80-iso8859-1"},
                                   {"CHARSET_REGISTRY", "KOI8"},
                                   {"CHARSET_ENCODING", "R"}});
  ASSERT_TRUE(MapCodeToUnicode(UnicodeMapForFont(both), 0xC1, codePoint));
  EXPECT_EQ(codePoint, 0x0430u);
  FontInfo nameOnly =
      InfoWithStrings({{"FONT", "-x-y-medium-r-normal--8-80-75-75-c-80-ISO8859-5"}});
  ASSERT_TRUE(MapCodeToUnicode(UnicodeMapForFont(nameOnly), 0xB0, codePoint));
  EXPECT_EQ(codePoint, 0x0410u);
  FontInfo noXlfd = InfoWithStrings({{"FONT", "fixed"}});
  EXPECT_EQ(UnicodeMapForFont(noXlfd).kind, UnicodeMap::Kind::None);

  // The properties still decide when the name says otherwise, and a warning says so.
  EXPECT_EQ(FontCharsetName(both), "KOI8-R");
  EXPECT_EQ(FontCharsetDisagreement(both),
            "the CHARSET_REGISTRY and CHARSET_ENCODING properties say KOI8-R, the FONT name says "
            "iso8859-1: the codes are mapped as KOI8-R");
  FontInfo sameInOtherCase =
      InfoWithStrings({{"FONT", "-x-y-medium-r-normal--8-80-75-75-c-80-iso8859-1"},
                       {"CHARSET_REGISTRY", "ISO8859"},
                       {"CHARSET_ENCODING", "1"}});
  EXPECT_EQ(FontCharsetDisagreement(sameInOtherCase), "");
  EXPECT_EQ(FontCharsetName(nameOnly), "ISO8859-5");
  EXPECT_EQ(FontCharsetDisagreement(nameOnly), "");
  EXPECT_EQ(FontCharsetDisagreement(noXlfd), "");
  EXPECT_EQ(FontCharsetName(FontInfo{}), "(none given)");
}

}  // namespace
