// A font directory of real fonts, converted to PCF and stored plain, compressed with
// compress and with gzip: fonts.dir must list every font under the FONT name FreeType
// reads from its file, lower-cased.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <sys/stat.h>

#include <map>
#include <string>

#include "client/client_fonts.h"
#include "fontdir/directory_build.h"
#include "fontdir/font_file_types.h"
#include "support/test_support.h"

namespace client {
namespace {

using testsupport::RunCommand;

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return text;
}

// FreeType's FONT property of the file (which it decompresses itself); empty when it
// cannot open the file or finds none.
std::string FreeTypeFontName(FT_Library library, const std::string& path) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return {};
  std::string name;
  BDF_PropertyRec property;
  if (FT_Get_BDF_Property(face, "FONT", &property) == 0 &&
      property.type == BDF_PROPERTY_TYPE_ATOM && property.u.atom != nullptr) {
    name = property.u.atom;
  }
  FT_Done_Face(face);
  return name;
}

// file name -> font name, from the lines after the count; fails the test on a bad line.
std::map<std::string, std::string> ParseFontsDir(const std::string& text, size_t& count) {
  std::map<std::string, std::string> entries;
  size_t at = text.find("\r\n");
  EXPECT_NE(at, std::string::npos);
  count = std::stoul(text.substr(0, at));
  for (size_t start = at + 2; start < text.size();) {
    size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "line without CR LF at " << start;
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    const size_t space = line.find(' ');
    EXPECT_NE(space, std::string::npos) << line;
    if (space != std::string::npos) entries[line.substr(0, space)] = line.substr(space + 1);
    start = end + 2;
  }
  return entries;
}

// Compress data under a plain .pcf name (read by content) or under ".pcf.Z".
enum class StoredForm { Plain, Compress, Gzip, CompressZ };

// The real fonts converted to PCF into fonts, each stored in the form form(i) gives; the
// names of the files made. plainCopies, when given, gets for each compress file a plain copy
// for FreeType, whose own LZW decoder gives up on some of the larger ones.
std::vector<std::string> MakePcfFolder(const testsupport::ScratchDir& scratch,
                                       const std::string& fonts, StoredForm (*form)(int index),
                                       std::map<std::string, std::string>* plainCopies = nullptr) {
  std::vector<std::string> made;
  int index = 0;
  for (const auto& font : ClientFonts()) {
    if (font.source != FontSource::TrueType) continue;  // Unifont is slow to convert
    std::string bdf, error;
    EXPECT_TRUE(BuildClientBdf(font, scratch.path(), bdf, &error)) << error;
    const std::string pcf = fonts + "/" + font.name + ".pcf";
    EXPECT_EQ(RunCommand("'" FONTTOOL_CONVERT_PATH "' -o '" + pcf + "' '" + bdf + "'"), 0)
        << font.name;
    const StoredForm stored = form(index++);
    if (plainCopies != nullptr &&
        (stored == StoredForm::Compress || stored == StoredForm::CompressZ)) {
      const std::string plain = scratch.File(font.name + "-plain.pcf");
      EXPECT_EQ(RunCommand("cp '" + pcf + "' '" + plain + "'"), 0);
      (*plainCopies)[stored == StoredForm::Compress ? font.name + "-lzw.pcf"
                                                    : font.name + ".pcf.Z"] = plain;
    }
    switch (stored) {
      case StoredForm::Plain:
        made.push_back(font.name + ".pcf");
        break;
      case StoredForm::Compress:
        EXPECT_EQ(RunCommand("compress -f '" + pcf + "' && mv '" + pcf + ".Z' '" + fonts + "/" +
                             font.name + "-lzw.pcf'"),
                  0);
        made.push_back(font.name + "-lzw.pcf");
        break;
      case StoredForm::Gzip:
        EXPECT_EQ(RunCommand("gzip -n '" + pcf + "'"), 0);
        made.push_back(font.name + ".pcf.gz");
        break;
      case StoredForm::CompressZ:
        EXPECT_EQ(RunCommand("compress -f '" + pcf + "'"), 0);
        made.push_back(font.name + ".pcf.Z");
        break;
    }
  }
  return made;
}

// Every file listed is in fonts.dir under the name FreeType reads from it (or from its plain
// copy), and nothing else is.
void ExpectListedUnderFreeTypeNames(const std::string& fonts,
                                    const std::vector<std::string>& listed,
                                    const std::map<std::string, std::string>& plainCopies = {}) {
  size_t count = 0;
  std::vector<uint8_t> bytes = testsupport::ReadWholeFile(fonts + "/fonts.dir");
  std::map<std::string, std::string> entries =
      ParseFontsDir(std::string(bytes.begin(), bytes.end()), count);
  EXPECT_EQ(count, listed.size());
  EXPECT_EQ(entries.size(), listed.size());

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const std::string& file : listed) {
    const auto copy = plainCopies.find(file);
    const std::string expected = Lower(
        FreeTypeFontName(library, copy != plainCopies.end() ? copy->second : fonts + "/" + file));
    EXPECT_FALSE(expected.empty()) << "FreeType finds no FONT in " << file;
    auto found = entries.find(file);
    ASSERT_NE(found, entries.end()) << file << " is not in fonts.dir";
    EXPECT_EQ(found->second, expected) << file;
  }
  FT_Done_FreeType(library);
}

TEST(FontDirectoryOfRealFonts, ListsEachFontUnderItsFreeTypeName) {
  ASSERT_TRUE(testsupport::HaveProgram("compress"));
  ASSERT_TRUE(testsupport::HaveProgram("gzip"));
  testsupport::ScratchDir scratch;
  const std::string fonts = scratch.File("fonts");
  ASSERT_EQ(::mkdir(fonts.c_str(), 0755), 0);

  // Each font in one of the four forms.
  std::map<std::string, std::string> plainCopies;
  const std::vector<std::string> listed = MakePcfFolder(
      scratch, fonts, [](int i) { return static_cast<StoredForm>(i % 4); }, &plainCopies);
  ASSERT_GE(listed.size(), 6u);

  RegisterBuiltinFontFileTypes();
  ASSERT_EQ(BuildFontDirectory(fonts), DirBuildOk);
  ExpectListedUnderFreeTypeNames(fonts, listed, plainCopies);
}

// A distribution's folder: every font a gzip-compressed PCF. One truncated font among
// them fails the build, which names it with its reason and leaves the old fonts.dir as it
// was to the byte; without it every font is listed.
TEST(FontDirectoryOfRealFonts, ATruncatedFontIsNamedAndTheOldIndexKept) {
  ASSERT_TRUE(testsupport::HaveProgram("gzip"));
  testsupport::ScratchDir scratch;
  const std::string fonts = scratch.File("misc");
  ASSERT_EQ(::mkdir(fonts.c_str(), 0755), 0);
  const std::vector<std::string> listed =
      MakePcfFolder(scratch, fonts, [](int) { return StoredForm::Gzip; });
  ASSERT_GE(listed.size(), 6u);
  const std::string tool = "'" FONTTOOL_PATH "' ";
  ASSERT_EQ(RunCommand("cd '" + scratch.path() + "' && " + tool + "misc"), 0);
  const std::vector<uint8_t> old = testsupport::ReadWholeFile(fonts + "/fonts.dir");

  // Half of a font's compressed bytes, as a copy cut short leaves it; half of its PCF
  // compressed whole, as a font cut short before it was compressed.
  const std::string source = "'" + fonts + "/" + listed[2] + "'";
  const std::string cut = "'" + fonts + "/cut-short.pcf.gz'";
  struct Case {
    std::string make;
    const char* reason;
  };
  const Case cases[] = {
      {"head -c $(($(stat -c %s " + source + ") / 2)) " + source + " > " + cut,
       "damaged gzip data"},
      {"gzip -dc " + source + " | head -c 3000 | gzip -n > " + cut, "unexpected end of file"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RunCommand(c.make), 0) << c.make;
    const testsupport::ProgramRun failed =
        testsupport::RunProgramIn(scratch.path(), FONTTOOL_PATH, "misc");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(
        failed.err,
        "fonttool: misc/cut-short.pcf.gz: " + std::string(c.reason) +
            "\nfonttool: misc: Could not load directory; the old fonts.dir, if any, was kept\n");
    EXPECT_EQ(testsupport::ReadWholeFile(fonts + "/fonts.dir"), old);
  }

  ASSERT_EQ(::unlink((fonts + "/cut-short.pcf.gz").c_str()), 0);
  const testsupport::ProgramRun built =
      testsupport::RunProgramIn(scratch.path(), FONTTOOL_PATH, "misc");
  EXPECT_EQ(built.status, 0);
  EXPECT_EQ(built.err, "");
  ExpectListedUnderFreeTypeNames(fonts, listed);
}

}  // namespace
}  // namespace client
