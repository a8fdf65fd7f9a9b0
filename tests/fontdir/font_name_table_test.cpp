// The table of one directory's fonts: growth, lookups and the dash-counting pattern rule.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>

#include "fontdir/font_name_table.h"

namespace {

bool Matches(const char* pattern, const char* name) {
  // A pattern's own dash count is its budget, as the lookup passes it.
  return MatchFontNamePattern(pattern, CountDashes(pattern, std::strlen(pattern)), name,
                              CountDashes(name, std::strlen(name)));
}

TEST(FontNameTable, GrowsByOneHundredEntriesAtATime) {
  FontNameTable table;
  ASSERT_TRUE(InitFontNameTable(table, 100));
  for (int i = 0; i < 201; ++i) {
    std::string name = "font", file = "f";
    name += std::to_string(i);
    file += std::to_string(i);
    ASSERT_TRUE(AddFontFileEntry(table, name.c_str(), file));
    if (i == 99) {
      EXPECT_EQ(table.capacity, 100);
    } else if (i == 100) {
      EXPECT_EQ(table.capacity, 200);
    }
  }
  EXPECT_EQ(table.capacity, 300);
  ASSERT_EQ(table.entries.size(), 201u);
  EXPECT_EQ(table.entries[150].name, "font150");
  EXPECT_EQ(table.entries[150].fileName, "f150");

  FontNameTable empty;
  ASSERT_TRUE(InitFontNameTable(empty, 0));
  EXPECT_EQ(empty.capacity, 0);
  ASSERT_TRUE(AddFontFileEntry(empty, "-a-b", "x.pcf"));
  EXPECT_EQ(empty.capacity, 100);
  EXPECT_EQ(empty.entries[0].length, 4);
  EXPECT_EQ(empty.entries[0].dashCount, 2);
}

TEST(FontNameTable, LookupGivesTheEarliestMatchAndIsCaseSensitive) {
  FontNameTable table;
  ASSERT_TRUE(InitFontNameTable(table, 100));
  ASSERT_TRUE(AddFontFileEntry(table, "-misc-fixed-medium", "first.pcf"));
  ASSERT_TRUE(AddFontFileEntry(table, "-misc-fixed-bold", "second.pcf"));
  ASSERT_TRUE(AddFontFileEntry(table, "-misc-fixed-medium", "again.pcf"));

  const std::string_view* file = FindFontFile(table, "-misc-fixed-medium");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(*file, "first.pcf");
  file = FindFontFile(table, "-misc-*");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(*file, "first.pcf");
  file = FindFontFile(table, "*-bold");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(*file, "second.pcf");
  EXPECT_EQ(FindFontFile(table, "-MISC-fixed-medium"), nullptr);
  EXPECT_EQ(FindFontFile(table, "-misc-fixed"), nullptr);
}

TEST(FontNamePattern, DashesAndWildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"-misc-*", "-misc-fixed-medium", true},
      {"-misc-*", "misc", false},  // fewer dashes in the name than the pattern needs
      {"a*", "a-b-c", true},
      {"a*", "a", true},
      {"a*", "ba", false},
      {"*-b", "x-y-b", true},  // the first dash fails, the second fits
      {"*-b", "x-y-c", false},
      {"a?c", "abc", true},
      {"a?c", "a-c", true},
      {"ab?", "ab", false},
      {"**", "ab*", true},  // the character after '*' is taken literally
      {"**", "ab", false},
      {"*?", "ab?", true},
      {"*?", "abc", false},
      {"*x", "a-b-x", true},  // a '*' passes over dashes the pattern can spare
      {"-*-x", "-a-x", true},
      {"-*-*-x", "-a-b-c-x", true},
      {"-*-*-*-x", "-a-b-c-x", true},
      {"-*-*-*-*-x", "-a-b-c-x", false},
      {"*-*-b", "a-b", false},
      {"fixed", "fixed", true},
      {"fixed", "fixe", false},
      {"fixe", "fixed", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Matches(c.pattern, c.name), c.match) << c.pattern << " against " << c.name;
  }
}

// The rule as a plain backtracking walk, the reference for the matcher: right, but
// exponential on many '*'.
bool BacktrackingMatch(const char* p, int pd, const char* s, int sd) {
  if (sd < pd) return false;
  for (;;) {
    const char c = *p++;
    switch (c) {
      case '\0':
        return *s == '\0';
      case '*': {
        const char n = *p++;  // taken literally, even a second '*' or a '?'
        if (n == '\0') return true;
        if (n == '-') {
          // Each dash of the name may be the one the pattern's dash stands for.
          for (;;) {
            const char a = *s++;
            if (a == '\0') return false;
            if (a != '-') continue;
            --sd;
            if (BacktrackingMatch(p, pd - 1, s, sd)) return true;
            if (sd == pd - 1) return false;  // no dash to spare any more
          }
        }
        for (;;) {
          const char a = *s++;
          if (a == n && BacktrackingMatch(p, pd, s, sd)) return true;
          if (a == '\0') return false;
          if (a == '-') {
            if (sd < pd) return false;
            --sd;
          }
        }
      }
      case '?': {
        const char a = *s++;
        if (a == '\0') return false;
        if (a == '-') --sd;
        break;
      }
      case '-':
        if (*s != '-') return false;
        ++s;
        --sd;
        --pd;
        break;
      default:
        if (*s != c) return false;
        ++s;
        break;
    }
  }
}

TEST(FontNamePattern, AgreesWithTheBacktrackingWalk) {
  std::mt19937 random(11);
  const char alphabet[] = "ab-*?";
  auto text = [&](size_t maxLength) {
    std::string t(random() % (maxLength + 1), ' ');
    for (char& c : t) c = alphabet[random() % 5];
    return t;
  };
  for (int i = 0; i < 200000; ++i) {
    const std::string pattern = text(9), name = text(10);
    const int pd = i % 3 == 0 ? -1
                              : CountDashes(pattern.c_str(), pattern.size()) +
                                    static_cast<int>(random() % 3) - 1;
    const int sd = CountDashes(name.c_str(), name.size()) +
                   (i % 5 == 0 ? static_cast<int>(random() % 3) - 1 : 0);
    ASSERT_EQ(MatchFontNamePattern(pattern.c_str(), pd, name.c_str(), sd),
              BacktrackingMatch(pattern.c_str(), pd, name.c_str(), sd))
        << "'" << pattern << "' " << pd << " against '" << name << "' " << sd;
  }
}

// Walked by backtracking this would take longer than the universe has left.
TEST(FontNamePattern, ManyStarsAgainstALongNameAreCheap) {
  std::string pattern;
  for (int i = 0; i < 300; ++i) pattern += "*a";
  const std::string name(1000, 'a');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Matches((pattern + "b").c_str(), name.c_str()));
  EXPECT_TRUE(Matches(pattern.c_str(), name.c_str()));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

// The index answers a name without wildcards exactly as a walk over the table would.
TEST(FontNameTable, IndexedLookupAgreesWithTheWalk) {
  std::mt19937 random(7);
  const char letters[] = "ab-";
  auto randomName = [&] {
    std::string name;
    for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n) name += letters[random() % 3];
    return name;
  };
  FontNameTable table;
  ASSERT_TRUE(InitFontNameTable(table, 100));
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(AddFontFileEntry(table, randomName().c_str(), std::to_string(i)));
  for (int i = 0; i < 500; ++i) {
    const std::string name = randomName();
    const FontNameEntry* walked = nullptr;
    for (const FontNameEntry& entry : table.entries) {
      if (MatchFontNamePattern(name.c_str(), -1, entry.name.data(), entry.dashCount)) {
        walked = &entry;
        break;
      }
    }
    const std::string_view* file = FindFontFile(table, name.c_str());
    ASSERT_EQ(file != nullptr, walked != nullptr) << name;
    if (file != nullptr) {
      EXPECT_EQ(*file, walked->fileName) << name;
    }
  }
}

// The texts of the entries are packed into blocks; long ones take blocks of their own.
// Each stays where it was put, followed by a NUL, however many entries come after it.
TEST(FontNameTable, EveryEntryKeepsItsTextsWhateverTheirLength) {
  FontNameTable table;
  ASSERT_TRUE(InitFontNameTable(table, 0));
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) {
    const size_t lengths[] = {1, 8191, 8193, 20000, 40};
    std::string name(lengths[i % 5], static_cast<char>('a' + i % 26)), file = "f";
    name += std::to_string(i);
    file += std::to_string(i);
    names.push_back(name);
    ASSERT_TRUE(AddFontFileEntry(table, name.c_str(), file));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    const FontNameEntry& entry = table.entries[i];
    ASSERT_EQ(entry.name, names[i]) << i;
    EXPECT_EQ(entry.name.data()[entry.name.size()], '\0') << i;
    std::string file = "f";
    file += std::to_string(i);
    EXPECT_EQ(entry.fileName, file) << i;
    const std::string_view* found = FindFontFile(table, names[i].c_str());
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, entry.fileName) << i;
  }
}

TEST(CopyLowerLatin1, LowersAsciiAndLatin1CapitalsOnly) {
  char text[] = "AZaz09-\xC0\xD6\xD7\xD8\xDE\xDF\xE0\xFF@[";
  CopyLowerLatin1(text, text, sizeof text - 1);
  EXPECT_STREQ(text, "azaz09-\xE0\xF6\xD7\xF8\xFE\xDF\xE0\xFF@[");

  char cut[8];
  CopyLowerLatin1(cut, "ABCDEF", 3);
  EXPECT_STREQ(cut, "abc");
}

}  // namespace
