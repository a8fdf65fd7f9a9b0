// Glyph sets: the text form of --glyphs=FILE and the built-in console set.
#include <gtest/gtest.h>

#include "psf/glyph_set.h"
#include "psf/psf_format.h"

namespace {

TEST(GlyphSet, LinesOfCodePointsAndRangesJoinIntoOrderedRanges) {
  const struct {
    const char* text;
    GlyphSet set;
  } cases[] = {
      {"U+0020-007E\n", {{0x20, 0x7E}}},
      {"u+00a0\r\nU+0041-U+005A\n", {{0x41, 0x5A}, {0xA0, 0xA0}}},
      {"# Latin\n\n  U+0041-0050  # upper\nU+0045-0060\nU+0061\n", {{0x41, 0x61}}},
      {"U+10FFFF", {{0x10FFFF, 0x10FFFF}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    GlyphSet set;
    Failure failure;
    EXPECT_TRUE(ParseGlyphSet(c.text, set, &failure)) << c.text << ": " << failure.reason;
    EXPECT_EQ(set, c.set) << c.text;
  }
}

TEST(GlyphSet, MalformedLinesAreRefusedWithTheirNumber) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"U+0020\n0041\n", "line 2: expected U+XXXX or U+XXXX-YYYY, up to U+10FFFF, not \"0041\""},
      {"U+0041-0020\n",
       "line 1: expected U+XXXX or U+XXXX-YYYY, up to U+10FFFF, not \"U+0041-0020\""},
      {"U+110000\n", "line 1: expected U+XXXX or U+XXXX-YYYY, up to U+10FFFF, not \"U+110000\""},
      {"U+0041 U+0042\n",
       "line 1: expected U+XXXX or U+XXXX-YYYY, up to U+10FFFF, not \"U+0041 U+0042\""},
      {"U+0041-\n", "line 1: expected U+XXXX or U+XXXX-YYYY, up to U+10FFFF, not \"U+0041-\""},
      {"U+1234567\n", "line 1: expected U+XXXX or U+XXXX-YYYY, up to U+10FFFF, not \"U+1234567\""},
  };
  for (const auto& c : cases) {
    GlyphSet set = {{1, 1}};
    Failure failure;
    EXPECT_FALSE(ParseGlyphSet(c.text, set, &failure)) << c.text;
    EXPECT_EQ(failure.reason, c.why);
    EXPECT_EQ(set, (GlyphSet{{1, 1}})) << "a failed parse leaves the set";
  }
}

TEST(GlyphSet, ConsoleSetLeavesRoomForADefaultCharacter) {
  const GlyphSet& set = ConsoleGlyphSet();
  // One below the limit, so that adding a default character still fits.
  EXPECT_EQ(GlyphSetSize(set), static_cast<uint32_t>(PsfMaxGlyphs - 1));
  // Being greater than last + 1 demands a gap of at least one code: after a range ending at 0x7E
  // the next may begin at 0x80, but not at 0x7F.
  for (size_t i = 1; i < set.size(); ++i)
    EXPECT_GT(set[i].first, set[i - 1].last + 1) << "ranges joined";
  auto has = [&set](uint32_t c) {
    for (const CodeRange& r : set) {
      if (c >= r.first && c <= r.last) return true;
    }
    return false;
  };
  // ASCII, Latin-1, Latin Extended-A, Greek, Russian, the euro, box and line drawing.
  for (uint32_t c : {0x20u, 0x7Eu, 0xA0u, 0xFFu, 0x17Fu, 0x3A9u, 0x3C9u, 0x401u, 0x44Fu, 0x20ACu,
                     0x2192u, 0x23BAu, 0x2500u, 0x256Cu, 0x2588u, 0x2592u, 0x25C6u, 0x2264u}) {
    EXPECT_TRUE(has(c)) << std::hex << c;
  }
  // Two control codes, the unassigned gap among the Greek capitals and the replacement character
  // must stay out.
  for (uint32_t c : {0x7Fu, 0x9Fu, 0x3A2u, 0xFFFDu}) EXPECT_FALSE(has(c)) << std::hex << c;
}

}  // namespace
