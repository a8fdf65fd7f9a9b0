// Font files recognised by suffix, their preference numbers and their readers.
#include <gtest/gtest.h>

#include <string>

#include "font/atom_table.h"
#include "fontdir/font_file_types.h"
#include "fontdir/fontdir_fixtures.h"
#include "support/test_support.h"

namespace {

// Checks how a file name leads to a font type by its suffix, and how ReadFontInformation uses that
// type's reader to fill a FontInfo. The registered types are shared by the whole process, so SetUp
// registers the built-in ones again before each test and relies on repeats changing nothing. The
// readers are tried on plain, gzip and compress files, then on files they must refuse.
class FontFileTypes : public ::testing::Test {
 protected:
  void SetUp() override { RegisterBuiltinFontFileTypes(); }
};

TEST_F(FontFileTypes, SuffixesAndPreferences) {
  struct Case {
    const char* name;
    // The spelling as registered, which may differ in case from the name looked up: "x.pcf.z"
    // finds ".pcf.Z".
    const char* suffix;  // null: no type
    int preference;
  };
  // A name may be nothing but the suffix, as ".bdf" is, but the dot is needed, so "pcf" has no
  // type. SNF has a compress form and no gzip form, which leaves "x.snf.gz" without a type.
  const Case cases[] = {
      {"x.pcf", ".pcf", 0},
      {"x.pcf.Z", ".pcf.Z", 1},
      {"x.snf", ".snf", 2},
      {"x.snf.Z", ".snf.Z", 3},
      {"x.bdf", ".bdf", 4},
      {"x.bdf.Z", ".bdf.Z", 5},
      {"x.pcf.gz", ".pcf.gz", 6},
      {"x.bdf.gz", ".bdf.gz", 7},
      {".bdf", ".bdf", 4},
      // Suffixes match whatever the case on either side; the preference stays.
      {"x.PCF", ".pcf", 0},
      {"x.pcf.z", ".pcf.Z", 1},
      {"X.SNF.Z", ".snf.Z", 3},
      {"x.Bdf.Gz", ".bdf.gz", 7},
      {"x.snf.gz", nullptr, 0},
      {"pcf", nullptr, 0},
      {"notes.txt", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const Case& c : cases) {
    const FontFileType* type = FindFontFileType(c.name);
    if (c.suffix == nullptr) {
      EXPECT_EQ(type, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(type, nullptr) << c.name;
    EXPECT_STREQ(type->suffix, c.suffix) << c.name;
    EXPECT_EQ(type->preference, c.preference) << c.name;
  }
}

TEST_F(FontFileTypes, RegisteringASuffixAgainKeepsTheFirstType) {
  const FontFileType* first = FindFontFileType("x.pcf");
  // Static, so that it would outlive the test if the registry kept a pointer to it.
  static FontFileType another{".pcf", 4, nullptr};
  EXPECT_TRUE(RegisterFontFileType(another));
  // The call returns true although the type was not taken in, so the preference of -1 is what
  // shows it.
  EXPECT_EQ(another.preference, -1);
  EXPECT_EQ(FindFontFileType("x.pcf"), first);
  RegisterBuiltinFontFileTypes();
  // Eight built-in types fill the numbers 0 to 7. Had the second registration added them again,
  // this one would have moved on.
  EXPECT_EQ(FindFontFileType("x.bdf.gz")->preference, 7);
}

// A property value is either a number or an atom, and propertyIsString tells which. A FONT
// property holding a number is passed over, because its value would name some unrelated atom.
// Without a string FONT the result is empty.
std::string FontProperty(const FontInfo& info) {
  for (size_t i = 0; i < static_cast<size_t>(info.propertyCount); ++i) {
    const char* name = AtomName(info.properties[i].nameAtom);
    if (name != nullptr && std::string(name) == "FONT" && info.propertyIsString[i]) {
      return AtomName(static_cast<Atom>(info.properties[i].value));
    }
  }
  return {};
}

TEST_F(FontFileTypes, EachTypeReadsThroughItsReader) {
  testsupport::ScratchDir dir;
  fontdirtest::WritePcf(dir.File("a.pcf"), "-x-pcf");
  fontdirtest::WriteSnf(dir.File("a.snf"), "-x-snf");
  fontdirtest::WriteBdf(dir.File("a.bdf"), "-x-bdf");
  // The plain source has no font suffix, so just the compressed copy counts as a font file.
  fontdirtest::WritePcf(dir.File("p"), "-x-pcf-gz");
  ASSERT_TRUE(fontdirtest::Gzip(dir.File("p"), dir.File("a.pcf.gz")));
  fontdirtest::WriteBdf(dir.File("b"), "-x-bdf-z");
  ASSERT_TRUE(fontdirtest::Compress(dir.File("b"), dir.File("a.bdf.Z")));
  const std::pair<const char*, const char*> files[] = {{"a.pcf", "-x-pcf"},
                                                       {"a.snf", "-x-snf"},
                                                       {"a.bdf", "-x-bdf"},
                                                       {"a.pcf.gz", "-x-pcf-gz"},
                                                       {"a.bdf.Z", "-x-bdf-z"}};
  for (const auto& [file, font] : files) {
    FontInfo info;
    EXPECT_EQ(ReadFontInformation(info, dir.File(file).c_str()), StatusSuccess) << file;
    EXPECT_EQ(FontProperty(info), font) << file;
  }
}

TEST_F(FontFileTypes, UnknownSuffixMissingFileAndReaderFailure) {
  testsupport::ScratchDir dir;
  fontdirtest::WriteBdf(dir.File("notes.txt"), "-x-txt");
  testsupport::WriteWholeFile(dir.File("bad.snf"), std::string("not an SNF file at all"));
  testsupport::WriteWholeFile(dir.File("bad.pcf"), std::string("\x01"
                                                               "fcp junk"));
  FontInfo info;
  // The content is a valid BDF font, but the reader is chosen by suffix alone, so it is refused.
  EXPECT_EQ(ReadFontInformation(info, dir.File("notes.txt").c_str()), StatusBadFile);
  EXPECT_EQ(ReadFontInformation(info, dir.File("missing.pcf").c_str()), StatusBadFile);
  EXPECT_EQ(ReadFontInformation(info, dir.File("bad.snf").c_str()), StatusBadFile);
  // This file has the PCF signature and breaks after it, which gives StatusFailure. The SNF file
  // is not recognised at all and gives StatusBadFile.
  EXPECT_EQ(ReadFontInformation(info, dir.File("bad.pcf").c_str()), StatusFailure);
  // The same info went through four failed reads and must come out with no properties, so that a
  // caller never walks half-read ones.
  EXPECT_EQ(info.propertyCount, 0);
}

}  // namespace
