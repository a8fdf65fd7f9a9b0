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
  if (FT_Get_BDF_Property(face, "FONT", &property) == 0 && property.type == BDF_PROPERTY_TYPE_ATOM &&
      property.u.atom != nullptr) {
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

TEST(FontDirectoryOfRealFonts, ListsEachFontUnderItsFreeTypeName) {
  ASSERT_TRUE(testsupport::HaveProgram("compress"));
  ASSERT_TRUE(testsupport::HaveProgram("gzip"));
  testsupport::ScratchDir scratch;
  const std::string fonts = scratch.File("fonts");
  ASSERT_EQ(::mkdir(fonts.c_str(), 0755), 0);

  // Each font in one of four forms: plain, compress under ".pcf.Z" and under a plain .pcf
  // name (read by content), gzip. FreeType reads a plain copy of a compress one: its own
  // LZW decoder gives up on some larger files.
  std::vector<std::string> listed;
  std::map<std::string, std::string> plainCopy;
  int form = 0;
  for (const auto& font : ClientFonts()) {
    if (font.source != FontSource::TrueType) continue;  // Unifont is slow to convert
    std::string bdf, error;
    ASSERT_TRUE(BuildClientBdf(font, scratch.path(), bdf, &error)) << error;
    const std::string pcf = fonts + "/" + font.name + ".pcf";
    ASSERT_EQ(RunCommand("'" FONTTOOL_CONVERT_PATH "' -o '" + pcf + "' '" + bdf + "'"), 0) << font.name;
    const std::string plain = scratch.File(font.name + "-plain.pcf");
    ASSERT_EQ(RunCommand("cp '" + pcf + "' '" + plain + "'"), 0);
    switch (form++ % 4) {
      case 0:
        listed.push_back(font.name + ".pcf");
        break;
      case 3:
        ASSERT_EQ(RunCommand("compress -f '" + pcf + "'"), 0);
        listed.push_back(font.name + ".pcf.Z");
        plainCopy[listed.back()] = plain;
        break;
      case 1:
        ASSERT_EQ(RunCommand("compress -f '" + pcf + "' && mv '" + pcf + ".Z' '" + fonts + "/" +
                             font.name + "-lzw.pcf'"),
                  0);
        listed.push_back(font.name + "-lzw.pcf");
        plainCopy[listed.back()] = plain;
        break;
      case 2:
        ASSERT_EQ(RunCommand("gzip -n '" + pcf + "'"), 0);
        listed.push_back(font.name + ".pcf.gz");
        break;
    }
  }
  ASSERT_GE(listed.size(), 6u);

  RegisterBuiltinFontFileTypes();
  ASSERT_EQ(BuildFontDirectory(fonts), DirBuildOk);
  size_t count = 0;
  std::vector<uint8_t> bytes = testsupport::ReadWholeFile(fonts + "/fonts.dir");
  std::map<std::string, std::string> entries = ParseFontsDir(std::string(bytes.begin(), bytes.end()), count);
  EXPECT_EQ(count, listed.size());
  EXPECT_EQ(entries.size(), listed.size());

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const std::string& file : listed) {
    const auto copy = plainCopy.find(file);
    const std::string expected =
        Lower(FreeTypeFontName(library, copy != plainCopy.end() ? copy->second : fonts + "/" + file));
    EXPECT_FALSE(expected.empty()) << "FreeType finds no FONT in " << file;
    auto found = entries.find(file);
    ASSERT_NE(found, entries.end()) << file << " is not in fonts.dir";
    EXPECT_EQ(found->second, expected) << file;
  }
  FT_Done_FreeType(library);
}

}  // namespace
}  // namespace client
