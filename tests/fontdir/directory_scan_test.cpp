// The scan of a directory: which files are read, in which order, and what makes it fail.
#include <gtest/gtest.h>

#include <string>

#include "fontdir/directory_build.h"
#include "fontdir/directory_scan.h"
#include "fontdir/fontdir_fixtures.h"
#include "support/recording_services.h"
#include "support/test_support.h"

namespace {

using fontdirtest::FontsDirText;
using testsupport::ReadTextFile;
using testsupport::ScratchDir;

class DirectoryScan : public ::testing::Test {
 protected:
  void SetUp() override { RegisterBuiltinFontFileTypes(); }

  // Builds fonts.dir in the scratch directory and returns what it holds ("" for none).
  std::string Build(DirectoryBuildResult expected = DirBuildOk) {
    EXPECT_EQ(BuildFontDirectory(dir.path()), expected);
    return testsupport::FileExists(dir.File("fonts.dir")) ? ReadTextFile(dir.File("fonts.dir"))
                                                          : "";
  }

  ScratchDir dir;
};

TEST(HashBaseName, BucketsOfKnownNames) {
  EXPECT_EQ(HashBaseName("6x13"), 1);
  EXPECT_EQ(HashBaseName("courb"), 26);
  EXPECT_EQ(HashBaseName("fixed"), 102);
  EXPECT_EQ(HashBaseName("cour"), 572);
  EXPECT_EQ(HashBaseName("ab"), 160);
  EXPECT_EQ(HashBaseName("\xE9"), 1001);  // a byte from 0x80 counts as negative
  EXPECT_EQ(HashBaseName(""), 0);
  // Only the low ten bits are kept, however long the name.
  EXPECT_EQ(HashBaseName(std::string(4000, '\xFF')), HashBaseName(std::string(10, '\xFF')));
}

TEST_F(DirectoryScan, FontsAreListedByBucketThenByListingOrder) {
  fontdirtest::WritePcf(dir.File("cour.pcf"), "-adobe-courier-medium");
  fontdirtest::WriteBdf(dir.File("courb.bdf"), "-adobe-courier-bold");
  fontdirtest::WriteSnf(dir.File("fixed.snf"), "-misc-fixed-medium");
  fontdirtest::WritePcf(dir.File("6x13.pcf"), "-misc-fixed-6x13");
  // Three base names of bucket 160, listed in byte order ab, bd, cf.
  fontdirtest::WritePcf(dir.File("cf.pcf"), "-x-cf");
  fontdirtest::WriteBdf(dir.File("ab.bdf"), "-x-ab");
  fontdirtest::WriteSnf(dir.File("bd.snf"), "-x-bd");
  EXPECT_EQ(Build(), FontsDirText({{"6x13.pcf", "-misc-fixed-6x13"},
                                   {"courb.bdf", "-adobe-courier-bold"},
                                   {"fixed.snf", "-misc-fixed-medium"},
                                   {"ab.bdf", "-x-ab"},
                                   {"bd.snf", "-x-bd"},
                                   {"cf.pcf", "-x-cf"},
                                   {"cour.pcf", "-adobe-courier-medium"}}));
}

TEST_F(DirectoryScan, OneFormPerBaseNameByPreference) {
  // The same name in each: were more than one read, the build would fail as a duplicate.
  fontdirtest::WritePcf(dir.File("fixed.pcf"), "-misc-fixed");
  fontdirtest::WriteBdf(dir.File("fixed.bdf"), "-misc-fixed");
  fontdirtest::WriteSnf(dir.File("fixed.snf"), "-misc-fixed");
  // Without the plain PCF an SNF comes before a gzip PCF, which comes before a gzip BDF.
  fontdirtest::WritePcf(dir.File("a"), "-misc-other");
  ASSERT_TRUE(fontdirtest::Gzip(dir.File("a"), dir.File("other.pcf.gz")));
  fontdirtest::WriteSnf(dir.File("other.snf"), "-misc-other");
  fontdirtest::WriteBdf(dir.File("b"), "-misc-gz");
  ASSERT_TRUE(fontdirtest::Gzip(dir.File("b"), dir.File("gz.bdf.gz")));
  fontdirtest::WritePcf(dir.File("c"), "-misc-gz");
  ASSERT_TRUE(fontdirtest::Gzip(dir.File("c"), dir.File("gz.pcf.gz")));
  EXPECT_EQ(Build(), FontsDirText({{"other.snf", "-misc-other"},  // bucket 72
                                   {"fixed.pcf", "-misc-fixed"},  // 102
                                   {"gz.pcf.gz", "-misc-gz"}}));  // 180
}

// Zero bytes after the gzip data are padding; anything else there is damage.
TEST_F(DirectoryScan, GzipFontPaddedWithZerosIsRead) {
  fontdirtest::WriteBdf(dir.File("b"), "-misc-padded");
  ASSERT_TRUE(fontdirtest::Gzip(dir.File("b"), dir.File("padded.bdf.gz")));
  std::vector<uint8_t> bytes = testsupport::ReadWholeFile(dir.File("padded.bdf.gz"));
  bytes.insert(bytes.end(), 512, 0);
  testsupport::WriteWholeFile(dir.File("padded.bdf.gz"), bytes);
  EXPECT_EQ(Build(), FontsDirText({{"padded.bdf.gz", "-misc-padded"}}));
  bytes.push_back('x');
  testsupport::WriteWholeFile(dir.File("padded.bdf.gz"), bytes);
  EXPECT_EQ(BuildFontDirectory(dir.path()), DirBuildScanFailed);
}

// The compress forms are types like the others, in their place in the preference order.
TEST_F(DirectoryScan, CompressFormsAreListed) {
  fontdirtest::WritePcf(dir.File("p"), "-misc-fixed");
  ASSERT_TRUE(fontdirtest::Compress(dir.File("p"), dir.File("fixed.pcf.Z")));
  fontdirtest::WritePcf(dir.File("fixed.pcf"), "-misc-fixed");  // preferred to its .pcf.Z
  fontdirtest::WriteSnf(dir.File("cour.snf"), "-misc-cour");
  fontdirtest::WritePcf(dir.File("q"), "-misc-cour");
  ASSERT_TRUE(fontdirtest::Compress(dir.File("q"), dir.File("cour.pcf.Z")));  // preferred to .snf
  fontdirtest::WriteSnf(dir.File("s"), "-misc-snf");
  ASSERT_TRUE(fontdirtest::Compress(dir.File("s"), dir.File("6x13.SNF.Z")));
  fontdirtest::WriteBdf(dir.File("b"), "-misc-courb");
  ASSERT_TRUE(fontdirtest::Compress(dir.File("b"), dir.File("courb.bdf.Z")));
  EXPECT_EQ(Build(), FontsDirText({{"6x13.SNF.Z", "-misc-snf"},      // bucket 1
                                   {"courb.bdf.Z", "-misc-courb"},   // 26
                                   {"fixed.pcf", "-misc-fixed"},     // 102
                                   {"cour.pcf.Z", "-misc-cour"}}));  // 572
}

TEST_F(DirectoryScan, FilesKeepTheirRealNames) {
  fontdirtest::WritePcf(dir.File("FIXED.PCF"), "-Misc-Fixed-Medium");
  fontdirtest::WritePcf(dir.File("Fixed.pcf"),
                        "-misc-fixed-other");  // same base name, listed later
  fontdirtest::WritePcf(dir.File("p"), "-misc-compressed");
  ASSERT_TRUE(fontdirtest::Compress(dir.File("p"), dir.File("Cour.pcf.Z")));
  fontdirtest::WritePcf(dir.File("q"), "-misc-lzw-named-plain");
  ASSERT_TRUE(fontdirtest::Compress(dir.File("q"), dir.File("lzw.pcf")));  // decoded by content
  fontdirtest::WriteBdf(dir.File("with space.bdf"), "-misc-space");        // cannot stand on a line
  EXPECT_EQ(Build(), FontsDirText({{"FIXED.PCF", "-misc-fixed-medium"},
                                   {"lzw.pcf", "-misc-lzw-named-plain"},
                                   {"Cour.pcf.Z", "-misc-compressed"}}));
}

TEST_F(DirectoryScan, DuplicateNamesFailTheScan) {
  struct Case {
    const char* firstName;
    const char* secondName;
    const char* errors;
  };
  // fixed (bucket 102) is read before cour (572).
  const Case cases[] = {
      // Latin-1 is lowered as such; the report shows the byte escaped, as it is no UTF-8.
      {"-misc-fixed-\xE9", "-MISC-Fixed-\xC9",
       "Duplicate font names -misc-fixed-\\xe9\n\tfixed.pcf cour.pcf\n"},
      // A stored name is never a pattern: only the same name is a duplicate.
      {"-misc-*", "-MISC-*", "Duplicate font names -misc-*\n\tfixed.pcf cour.pcf\n"},
  };
  for (const Case& c : cases) {
    ScratchDir local;
    fontdirtest::WritePcf(local.File("fixed.pcf"), c.firstName);
    fontdirtest::WritePcf(local.File("cour.pcf"), c.secondName);
    testsupport::WriteWholeFile(local.File("fonts.dir"), std::string("old\n"));
    fontdirtest::ErrorStreamCapture errors;
    EXPECT_EQ(BuildFontDirectory(local.path()), DirBuildScanFailed) << c.secondName;
    EXPECT_EQ(errors.Text(), c.errors);
    EXPECT_EQ(ReadTextFile(local.File("fonts.dir")), "old\n");
  }
  // Names with wildcards that would match earlier names are entries of their own.
  fontdirtest::WritePcf(dir.File("fixed.pcf"), "-misc-fixed-x");
  fontdirtest::WritePcf(dir.File("cour.pcf"), "-misc-*");
  fontdirtest::WritePcf(dir.File("courb.pcf"), "-misc-fixed-?");
  EXPECT_EQ(Build(), FontsDirText({{"courb.pcf", "-misc-fixed-?"},
                                   {"fixed.pcf", "-misc-fixed-x"},
                                   {"cour.pcf", "-misc-*"}}));
}

TEST_F(DirectoryScan, FontNameIsTheFirstFontStringProperty) {
  using fontdirtest::SnfBytes;
  testsupport::WriteWholeFile(dir.File("a.snf"),
                              SnfBytes({{"FONT", false, "", 7}, {"FONT", true, "-Second"}}));
  testsupport::WriteWholeFile(dir.File("b.snf"),
                              SnfBytes({{"font", true, "-lower"}, {"FONT", true, "-Upper"}}));
  EXPECT_EQ(Build(), FontsDirText({{"a.snf", "-second"}, {"b.snf", "-upper"}}));

  const std::vector<uint8_t> bad[] = {
      SnfBytes({{"POINT_SIZE", false, "", 80}}),  // no FONT
      SnfBytes({{"FONT", false, "", 3}}),         // not a string
      SnfBytes(
          {{"FONT", true, ""}, {"FONT", true, "-later"}}),  // empty: the later one is not looked at
      SnfBytes({{"FONT", true, "-a\nb"}}),                  // could not stand on one line
      SnfBytes({{"FONT", true, std::string(1024, 'x')}}),
  };
  for (const std::vector<uint8_t>& bytes : bad) {
    ScratchDir local;
    fontdirtest::WritePcf(local.File("good.pcf"), "-good");
    testsupport::WriteWholeFile(local.File("bad.snf"), bytes);
    fontdirtest::ErrorStreamCapture errors;
    EXPECT_EQ(BuildFontDirectory(local.path()), DirBuildScanFailed);
    EXPECT_EQ(errors.Text(), "");
    EXPECT_FALSE(testsupport::FileExists(local.File("fonts.dir")));
  }
  testsupport::WriteWholeFile(dir.File("c.snf"),
                              SnfBytes({{"FONT", true, std::string(1023, 'x')}}));
  EXPECT_NE(Build().find("c.snf " + std::string(1023, 'x') + "\r\n"), std::string::npos);
}

// A failed file fails the scan, but every file is still read, so that each failure is
// named in one run.
TEST_F(DirectoryScan, EveryFileIsReadAfterAFailure) {
  fontdirtest::WritePcf(dir.File("6x13.pcf"), "-a");                        // bucket 1
  testsupport::WriteWholeFile(dir.File("courb.pcf"), std::string("junk"));  // bucket 26
  fontdirtest::WritePcf(dir.File("fixed.pcf"), "-b");                       // bucket 102
  testsupport::WriteWholeFile(dir.File("x.bdf"), std::string("junk"));
  RecordingPlatformServices services;
  ScopedPlatformServices scope(services);
  FontNameTable table;
  ASSERT_TRUE(InitFontNameTable(table, 100));
  DirectoryBuildNotes notes;
  EXPECT_FALSE(ScanFontDirectory(dir.path(), table, &notes));
  ASSERT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.entries[0].fileName, "6x13.pcf");
  EXPECT_EQ(table.entries[1].fileName, "fixed.pcf");
  EXPECT_EQ(services.yieldCount, 4);  // once per file read
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].file, "courb.pcf");
  EXPECT_EQ(notes[1].file, "x.bdf");

  EXPECT_FALSE(ScanFontDirectory(dir.File("missing"), table));
}

TEST_F(DirectoryScan, DirectoryNameWithWildcardsIsListedItself) {
  const std::string odd = dir.File("fonts*?");
  ASSERT_EQ(testsupport::RunCommand("mkdir '" + odd + "'"), 0);
  fontdirtest::WritePcf(odd + "/a.pcf", "-odd");
  fontdirtest::WritePcf(dir.File("fonts-sibling.pcf"), "-sibling");
  EXPECT_EQ(BuildFontDirectory(odd), DirBuildOk);
  EXPECT_EQ(ReadTextFile(odd + "/fonts.dir"), FontsDirText({{"a.pcf", "-odd"}}));
}

}  // namespace
