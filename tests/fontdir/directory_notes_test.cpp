// What a build tells beyond its result: the file it failed on with the reason, and the
// font files it left out because a fonts.dir line could not hold their names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "fontdir/directory_build.h"
#include "fontdir/font_file_types.h"
#include "fontdir/fontdir_fixtures.h"
#include "support/bomb_files.h"
#include "support/test_support.h"

namespace {

using testsupport::ReadTextFile;
using testsupport::ReadWholeFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

// Plants damaged, duplicate or oddly named font files beside a good one, runs BuildFontDirectory
// and compares the notes it fills in with the exact file name and reason. The helpers make whole
// PCF or gzip bytes in memory first, and the cases then cut them at a known point. A note of a
// failed or duplicate file comes with DirBuildScanFailed, while notes of skipped files go with a
// build that succeeds. The font types have to be registered before a build, which each test does
// at its start.
std::vector<uint8_t> FirstBytes(std::vector<uint8_t> bytes, size_t n) {
  // The size is capped because resize to a larger n would pad the data with zeros, giving a longer
  // file in place of a cut one.
  bytes.resize(std::min(n, bytes.size()));
  return bytes;
}

// The fixture writes to a path, so the font goes through a scratch file and is read back before
// that directory goes out of scope.
std::vector<uint8_t> PcfBytes(const std::string& fontName) {
  ScratchDir scratch;
  fontdirtest::WritePcf(scratch.File("x.pcf"), fontName);
  return ReadWholeFile(scratch.File("x.pcf"));
}

std::vector<uint8_t> Gzipped(const std::string& text) { return bombfiles::GzipMember(text); }

TEST(DirectoryNotes, TheFailedFileIsNamedWithItsReason) {
  RegisterBuiltinFontFileTypes();
  const std::vector<uint8_t> pcf = PcfBytes("-misc-broken");
  const std::vector<uint8_t> pcfGzip = Gzipped(std::string(pcf.begin(), pcf.end()));
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;  // a directory when empty and the name ends in '/'
    const char* reason;
  };
  const std::string bdf = fontdirtest::BdfText("-misc-cut");
  // The reason comes from the layer that gave up. A PCF cut in half ends too soon, but its gzip
  // form cut in half is damaged gzip data and never gets as far as the PCF reader's complaint. The
  // six bytes of header.pcf stop inside the table count that follows the four-byte signature. BDF
  // reasons also carry the line reached, and an empty .bdf.gz counts as an empty font, not as bad
  // gzip.
  const Case cases[] = {
      {"cut.pcf", FirstBytes(pcf, pcf.size() / 2), "unexpected end of file"},
      {"header.pcf", FirstBytes(pcf, 6), "unexpected end of file"},
      {"cut.pcf.gz", FirstBytes(pcfGzip, pcfGzip.size() / 2), "damaged gzip data"},
      {"empty.bdf.gz", {}, "line 1: unexpected end of file"},
      {"text.bdf.gz", Gzipped("just some text\n"), "line 1: expected STARTFONT 2.1"},
      {"cut.bdf", FirstBytes(std::vector<uint8_t>(bdf.begin(), bdf.end()), 40),
       "line 3: unexpected end of file"},
      {"words.pcf", Gzipped("these are words, not a font at all\n"), "not a PCF font"},
      {"nameless.snf", fontdirtest::SnfBytes({{"WEIGHT_NAME", true, "Medium"}}),
       "no FONT property"},
      {"blank.snf", fontdirtest::SnfBytes({{"FONT", true, ""}}), "the FONT property is empty"},
      {"folder.pcf/", {}, "Is a directory"},
  };
  const std::string old = "1\r\nold.pcf -old\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    fontdirtest::WritePcf(dir.File("good.pcf"), "-misc-good");
    WriteWholeFile(dir.File("fonts.dir"), old);
    std::string file = c.file;
    // The slash decides, not the lack of bytes, since empty.bdf.gz has none either and must still
    // be a file. It is taken off because the note gives the bare name.
    if (file.back() == '/') {
      file.pop_back();
      ASSERT_EQ(::mkdir(dir.File(file).c_str(), 0755), 0);
    } else {
      WriteWholeFile(dir.File(file), c.bytes);
    }
    DirectoryBuildNotes notes;
    EXPECT_EQ(BuildFontDirectory(dir.path(), &notes), DirBuildScanFailed);
    // An ASSERT, as notes[0] is read next. A single note also shows that good.pcf gave none.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, DirectoryNoteKind::FileFailed);
    EXPECT_EQ(notes[0].file, file);
    EXPECT_EQ(notes[0].reason, c.reason);
    EXPECT_EQ(ReadTextFile(dir.File("fonts.dir")), old);
  }
}

TEST(DirectoryNotes, ADuplicateNamesTheFileThatHadTheNameFirst) {
  RegisterBuiltinFontFileTypes();
  ScratchDir dir;
  fontdirtest::WriteBdf(dir.File("a.bdf"), "-same");
  // The names differ only in case and still collide, because they are compared in lower case.
  fontdirtest::WriteBdf(dir.File("b.bdf"), "-SAME");
  fontdirtest::ErrorStreamCapture errors;
  DirectoryBuildNotes notes;
  EXPECT_EQ(BuildFontDirectory(dir.path(), &notes), DirBuildScanFailed);
  EXPECT_EQ(errors.Text(), "Duplicate font names -same\n\ta.bdf b.bdf\n");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].kind, DirectoryNoteKind::DuplicateFont);
  // The note is filed under the file read second, and its reason points back to the first. The
  // error stream names both, in reading order.
  EXPECT_EQ(notes[0].file, "b.bdf");
  EXPECT_EQ(notes[0].reason, "the font -same is in a.bdf already");
}

// White space in the name of a font file leaves it out, with a note each; files of no
// font type are passed over without one. The rest is listed and the build succeeds.
TEST(DirectoryNotes, FontFilesWithWhiteSpaceInTheirNamesAreSkippedAndNoted) {
  RegisterBuiltinFontFileTypes();
  ScratchDir dir;
  fontdirtest::WritePcf(dir.File("good.pcf"), "-misc-good");
  for (const char* name : {"my font.pcf", "tab\tfont.bdf", "gz font.pcf.gz"}) {
    // BDF text is written whatever the suffix, so two of these files would be refused by a PCF
    // reader. The build succeeds only because the name is checked before the file is opened. The
    // first letter keeps the font names apart: -skipped-m, -skipped-t and -skipped-g.
    fontdirtest::WriteBdf(dir.File(name), std::string("-skipped-") + name[0]);
  }
  WriteWholeFile(dir.File("read me.txt"), std::string("not a font\n"));
  DirectoryBuildNotes notes;
  EXPECT_EQ(BuildFontDirectory(dir.path(), &notes), DirBuildOk);
  EXPECT_EQ(ReadTextFile(dir.File("fonts.dir")), "1\r\ngood.pcf -misc-good\r\n");
  std::vector<std::string> skipped;
  for (const DirectoryBuildNote& note : notes) {
    EXPECT_EQ(note.kind, DirectoryNoteKind::FileSkipped) << note.file;
    EXPECT_STREQ(note.reason.c_str(), WhiteSpaceNameReason);
    skipped.push_back(note.file);
  }
  // Notes come in byte order of the file names, not in the order the files were made.
  EXPECT_EQ(skipped, (std::vector<std::string>{"gz font.pcf.gz", "my font.pcf", "tab\tfont.bdf"}));

  // Only skipped files: an old fonts.dir is emptied, a missing one stays missing.
  ASSERT_EQ(::unlink(dir.File("good.pcf").c_str()), 0);
  EXPECT_EQ(BuildFontDirectory(dir.path(), &notes), DirBuildOk);
  EXPECT_EQ(ReadTextFile(dir.File("fonts.dir")), "0\r\n");
  ASSERT_EQ(::unlink(dir.File("fonts.dir").c_str()), 0);
  // The notes argument may be left out, and skipped files still do not fail the build.
  EXPECT_EQ(BuildFontDirectory(dir.path()), DirBuildOk);
  EXPECT_FALSE(testsupport::FileExists(dir.File("fonts.dir")));
}

}  // namespace
