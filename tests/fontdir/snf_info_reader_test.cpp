// SNF files laid out here, word by word, read for their font information.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fontdir/snf_info_reader.h"
#include "platform/font_stream.h"
#include "support/test_support.h"

namespace {

// The flag alone decides what reaches the file: with 0 the integer is written and the text is
// dropped, with anything else the text is written and the integer is dropped.
struct SnfProperty {
  std::string name;
  uint32_t flag = 0;  // string flag word: non-zero makes the value a string
  std::string text;   // the string value
  int32_t value = 0;  // the integer value
};

// A version 4 file; every field the reader takes has a distinct value.
struct SnfFile {
  // Words 0 and 26 are the versions, bit 8 of word 6 announces ink bounds, 7 and 8 are the first
  // and last column, 9 and 10 the first and last row. Bytes() computes 11 and 12 itself and puts
  // the bounds records in place of 16 to 23, so changing any of those here has no effect.
  uint32_t words[27] = {4, 1,  1, 1, 0, 1, 0xE, 0x20, 0x7E, 0, 0, 0, 0, 0x41,
                        3, 11, 0, 0, 0, 0, 0,   0,    0,    0, 0, 0, 4};
  CharMetrics minBounds{-1, 2, 5, 3, -1, 0x10};
  CharMetrics maxBounds{1, 9, 10, 11, 3, 0x30};
  uint32_t imageBytes = 37;  // rounded up to 40 in the file
  std::vector<SnfProperty> properties = {
      {"FONT", 1, "-snf-font"}, {"POINT_SIZE", 0, "", 120}, {"FOUNDRY", 1, "Snf"}};
  CharMetrics inkMin{0, 1, 5, 2, 0, 0};
  CharMetrics inkMax{0, 8, 10, 10, 2, 0};
  // Damage: offsets changed after the strings were laid out (name and value, two per
  // property), and the string area without its last NUL.
  std::function<void(std::vector<uint32_t>& offsets)> editOffsets;
  bool dropLastNul = false;

  // Strings are laid out before the header is written, because the header carries their total
  // size. The file order is header, glyph records and images, property records, strings, then the
  // optional ink bounds.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b;
    auto word = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Six 16-bit values, low byte first, and one 32-bit word make 16 bytes. A bearing of -1
    // becomes FF FF.
    auto record = [&](const CharMetrics& m, uint32_t last) {
      for (int v : {int{m.leftBearing}, int{m.rightBearing}, int{m.advance}, int{m.ascent},
                    int{m.descent}, int{m.attributes}}) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
      }
      word(last);
    };
    std::string strings;
    std::vector<uint32_t> offsets;  // name and value offsets, two per property
    for (const SnfProperty& p : properties) {
      offsets.push_back(static_cast<uint32_t>(strings.size()));
      strings += p.name + '\0';
      // Pushed for integers too, so that property i keeps its pair at 2i and 2i+1. The default
      // properties give 0, 5, 15, 26, 26, 34 in an area of 38 bytes; the first 26 belongs to the
      // integer POINT_SIZE and is never written.
      offsets.push_back(static_cast<uint32_t>(strings.size()));
      if (p.flag != 0) strings += p.text + '\0';
    }
    // Done before the size goes into word 12, so the header agrees with the shorter area and only
    // the NUL is missing. It needs at least one property, as pop_back on an empty string is
    // undefined.
    if (dropLastNul) strings.pop_back();
    if (editOffsets) editOffsets(offsets);
    uint32_t w[27];
    std::copy(std::begin(words), std::end(words), w);
    w[11] = static_cast<uint32_t>(properties.size());
    w[12] = static_cast<uint32_t>(strings.size());
    for (int i = 0; i < 27; ++i) {
      // The two records fill eight words, 16 to 23. Setting i to 23 lets the loop's increment go
      // on at word 24.
      if (i == 16) {
        record(minBounds, 0xABCDEF00);  // only the maximum record's last word counts
        // With 37 image bytes the word is 0x5A000025; the reader must not take the top byte as
        // part of the size.
        record(maxBounds, imageBytes | 0x5A000000);
        i = 23;
        continue;
      }
      word(w[i]);
    }
    // Signed 64-bit arithmetic keeps reversed columns negative instead of wrapping: 0x10 - 0x20 +
    // 1 is -15, which then adds no records. The default 0x20 to 0x7E gives 95 records, 1520 bytes.
    const int64_t glyphs = (int64_t{w[8]} - w[7] + 1) * (int64_t{w[10]} - w[9] + 1);
    // The filler is not zero, so a reader that skips too little meets 0xEE bytes where it expects
    // property offsets.
    b.insert(b.end(), static_cast<size_t>(glyphs > 0 ? glyphs * 16 : 0) + ((imageBytes + 3) & ~3u),
             0xEE);
    for (size_t i = 0; i < properties.size(); ++i) {
      const SnfProperty& p = properties[i];
      word(offsets[2 * i]);
      word(p.flag != 0 ? offsets[2 * i + 1] : static_cast<uint32_t>(p.value));
      word(p.flag);
    }
    b.insert(b.end(), strings.begin(), strings.end());
    if (w[6] & 8) {
      record(inkMin, 0);
      record(inkMax, 0);
    }
    return b;
  }
};

StatusCode ReadInfo(const std::vector<uint8_t>& bytes, FontInfo& info) {
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  return ReadSnfFontInformation(info, *stream);
}

// A std::string must not be built from a null pointer, so a missing name becomes a text that the
// expected values never equal.
std::string Text(int32_t atom) {
  const char* text = AtomName(static_cast<Atom>(atom));
  return text ? text : "<no atom>";
}

void ExpectSampleInfo(const FontInfo& got) {
  EXPECT_TRUE(got.allEncoded);
  EXPECT_EQ(got.direction, 1);
  EXPECT_TRUE(got.noGlyphOverlap);
  EXPECT_FALSE(got.uniformMetrics);
  EXPECT_TRUE(got.terminalCell);
  EXPECT_TRUE(got.uniformWidth);
  EXPECT_TRUE(got.inkWithinCell);
  EXPECT_TRUE(got.hasInkMetrics);
  EXPECT_EQ(got.minColumn, 0x20);
  EXPECT_EQ(got.maxColumn, 0x7E);
  EXPECT_EQ(got.minRow, 0);
  EXPECT_EQ(got.maxRow, 0);
  EXPECT_EQ(got.defaultChar, 0x41);
  EXPECT_EQ(got.cellDescent, 3);
  EXPECT_EQ(got.cellAscent, 11);
  EXPECT_EQ(got.greatestOverlap, 0);
  EXPECT_EQ(got.minMetrics, (CharMetrics{-1, 2, 5, 3, -1, 0x10}));
  EXPECT_EQ(got.maxMetrics, (CharMetrics{1, 9, 10, 11, 3, 0x30}));
  EXPECT_EQ(got.inkMinMetrics, (CharMetrics{0, 1, 5, 2, 0, 0}));
  EXPECT_EQ(got.inkMaxMetrics, (CharMetrics{0, 8, 10, 10, 2, 0}));
  // The counts are asserted before the indexing below. A failure leaves only this helper, not the
  // calling test.
  ASSERT_EQ(got.propertyCount, 3);
  ASSERT_EQ(got.properties.size(), 3u);
  EXPECT_EQ(got.propertyIsString, (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(Text(static_cast<int32_t>(got.properties[0].nameAtom)), "FONT");
  EXPECT_EQ(Text(got.properties[0].value), "-snf-font");
  EXPECT_EQ(Text(static_cast<int32_t>(got.properties[1].nameAtom)), "POINT_SIZE");
  EXPECT_EQ(got.properties[1].value, 120);
  EXPECT_EQ(Text(got.properties[2].value), "Snf");
}

}  // namespace

TEST(SnfInfoReader, ReadsTheHeaderThePropertiesAndTheInkBounds) {
  FontInfo got;
  ASSERT_EQ(ReadInfo(SnfFile().Bytes(), got), StatusSuccess);
  ExpectSampleInfo(got);
}

TEST(SnfInfoReader, WithoutInkBoundsTheFileEndsAfterTheStringsAndTheInkIsLeftAlone) {
  SnfFile file;
  file.words[6] = 0x6;
  file.words[7] = 0;  // 127 x 2 glyph records to skip
  file.words[10] = 1;
  file.properties.clear();
  FontInfo got;
  // A marker the reader would overwrite if it stored ink bounds for a file that has none.
  got.inkMinMetrics = CharMetrics{7, 7, 7, 7, 7, 7};
  ASSERT_EQ(ReadInfo(file.Bytes(), got), StatusSuccess);
  EXPECT_FALSE(got.hasInkMetrics);
  EXPECT_EQ(got.inkMinMetrics, (CharMetrics{7, 7, 7, 7, 7, 7}));
  EXPECT_EQ(got.propertyCount, 0);
  EXPECT_TRUE(got.properties.empty());
  EXPECT_EQ(got.maxRow, 1);
}

TEST(SnfInfoReader, AnyNonZeroFlagWordMakesAString) {
  SnfFile file;
  // 0x100 has a zero low byte, so a reader that tested only that byte would take the property for
  // an integer. The -7 checks that the sign survives.
  file.properties = {{"FONT", 0x100, "-flag-font"}, {"WEIGHT", 0, "", -7}};
  FontInfo got;
  ASSERT_EQ(ReadInfo(file.Bytes(), got), StatusSuccess);
  EXPECT_EQ(got.propertyIsString, (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(Text(got.properties[0].value), "-flag-font");
  EXPECT_EQ(got.properties[1].value, -7);
}

TEST(SnfInfoReader, BadVersionsShortDataAndOutOfAreaOffsetsAreRefused) {
  using Change = std::function<void(SnfFile&)>;
  const struct {
    const char* what;
    Change change;
  } cases[] = {
      {"first version word", [](SnfFile& f) { f.words[0] = 3; }},
      {"last version word", [](SnfFile& f) { f.words[26] = 3; }},
      {"big-endian version words", [](SnfFile& f) { f.words[0] = f.words[26] = 0x04000000; }},
      {"name offset at the end of the string area",  // FOUNDRY's value "Snf" ends the area
       [](SnfFile& f) { f.editOffsets = [](std::vector<uint32_t>& o) { o[0] = o[5] + 4; }; }},
      {"value offset past the string area",
       [](SnfFile& f) { f.editOffsets = [](std::vector<uint32_t>& o) { o[5] = 0xFFFFFFF0; }; }},
      {"last text without its NUL", [](SnfFile& f) { f.dropLastNul = true; }},
      {"columns turned inside out", [](SnfFile& f) { f.words[8] = 0x10; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SnfFile file;
    c.change(file);
    FontInfo got;
    // A marker: a refused file must not leave a half-filled result.
    got.propertyCount = 9;
    EXPECT_EQ(ReadInfo(file.Bytes(), got), StatusBadFile);
    EXPECT_EQ(got.propertyCount, 9);  // untouched
  }
  // Without properties, strings or ink bounds, the glyph images are the end of the file:
  // one byte fewer is a file cut short.
  SnfFile bare;
  bare.words[6] = 0;
  bare.properties.clear();
  std::vector<uint8_t> cut = bare.Bytes();
  FontInfo info;
  ASSERT_EQ(ReadInfo(cut, info), StatusSuccess);
  // The byte removed is padding, since 37 image bytes are rounded up to 40, so the padding has to
  // be present too.
  cut.pop_back();
  EXPECT_EQ(ReadInfo(cut, info), StatusBadFile);
  // A negative property count, written over the one the layout computes.
  std::vector<uint8_t> bytes = SnfFile().Bytes();
  // Byte 47 is the top byte of word 11, so the count of 3 becomes 0x80000003, negative as a signed
  // number. Bytes() would overwrite a count set in words.
  bytes[44 + 3] = 0x80;
  FontInfo got;
  EXPECT_EQ(ReadInfo(bytes, got), StatusBadFile);
}

TEST(SnfInfoReader, EveryCutShortFileIsRefused) {
  const std::vector<uint8_t> whole = SnfFile().Bytes();
  // Stops one short of the whole file. The longest cut lacks just the last byte of the closing ink
  // record, and even that is refused.
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
    FontInfo got;
    ASSERT_EQ(ReadInfo(cut, got), StatusBadFile) << "cut at " << n << " of " << whole.size();
  }
}

TEST(SnfInfoReader, ReadsCompressAndGzipFilesThroughOpenFontFile) {
  testsupport::ScratchDir dir;
  const std::string plain = dir.File("f.snf");
  testsupport::WriteWholeFile(plain, SnfFile().Bytes());
  for (const char* tool : {"compress", "gzip"}) {
    SCOPED_TRACE(tool);
    if (!testsupport::HaveProgram(tool)) {
      // A missing tool fails the test instead of skipping it, and the other tool is still tried.
      ADD_FAILURE() << tool << " is not installed";
      continue;
    }
    // The copies are called f.compress and f.gzip, so no usual .Z or .gz ending tells OpenFontFile
    // what they are.
    const std::string packed = dir.File(std::string("f.") + tool);
    ASSERT_EQ(testsupport::RunCommand(std::string(tool) + " -c " + plain + " > " + packed), 0);
    FontStreamPtr stream = OpenFontFile(packed.c_str());
    ASSERT_NE(stream, nullptr);
    FontInfo got;
    ASSERT_EQ(ReadSnfFontInformation(got, *stream), StatusSuccess);
    ExpectSampleInfo(got);
  }
}
