// Console fonts made by fonttool-convert as a user runs it, read back by the console's own
// tool: psfgettable lists, glyph by glyph, exactly the codes we wrote, also from the
// gzip-compressed file setfont takes.
#include <gtest/gtest.h>

#include <sstream>

#include "psf/psf_files.h"
#include "support/test_support.h"

namespace {

using testsupport::ReadWholeFile;
using testsupport::RunCommand;

const std::string Program = NORVANE_BINARY_DIR "/fonttool-convert";

// psfgettable's table: "0x000\tU+0020 U+00a0" a glyph, after comment lines.
bool ParseTable(const std::string& text, std::vector<std::vector<uint32_t>>& codes,
                std::string& why) {
  // Words are taken in order: an "0x" word opens a new glyph entry and each "U+" word after it
  // joins the newest one. A "U+" word before the first glyph has no entry to go to and is an
  // error, like a word of another kind.
  std::istringstream in(text);
  std::string line, word;
  codes.clear();
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '#') continue;
    std::istringstream words(line);
    // An entry without codes may end without its line end, so every word is looked at.
    while (words >> word) {
      if (word.rfind("0x", 0) == 0) {
        // The index printed must equal the number of entries so far, so a skipped or repeated
        // glyph is caught: after two entries "0x002" passes and "0x003" does not.
        if (std::stoul(word, nullptr, 16) != codes.size()) {
          why = "glyph " + word + " out of order";
          return false;
        }
        codes.emplace_back();
      } else if (word.rfind("U+", 0) == 0 && !codes.empty()) {
        codes.back().push_back(static_cast<uint32_t>(std::stoul(word.substr(2), nullptr, 16)));
      } else {
        why = "unexpected \"" + word + "\"";
        return false;
      }
    }
  }
  return true;
}

struct Made {
  std::string name;
  std::string source;  // a BDF in the scratch directory
  std::string options;
};

class PsfClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveProgram("psfgettable"))
      GTEST_SKIP() << "psfgettable (kbd) is not installed";
  }

  // The file fonttool-convert made of the BDF with the options.
  std::vector<uint8_t> Convert(const std::string& bdf, const std::string& options,
                               const std::string& output) {
    std::string err;
    // The command runs inside the scratch directory, which lets the output and a glyph set such as
    // set.txt be given as bare names.
    const int status = RunCommand("cd '" + dir_.path() + "' && '" + Program + "' " + options +
                                      " -o '" + output + "' '" + bdf + "' 2>&1",
                                  &err);
    // A fatal ASSERT needs a void function, so a failed run is only recorded here and the caller
    // goes on with whatever bytes the output holds.
    EXPECT_EQ(status, 0) << err;
    return ReadWholeFile(dir_.File(output));
  }

  testsupport::ScratchDir dir_;
};

TEST_F(PsfClientTest, PsfgettableListsExactlyTheCodesWritten) {
  std::vector<Made> fonts;
  for (const char* name : {"norvane6x12", "norvane-symbols"}) {
    const std::string path = dir_.File(std::string(name) + ".bdf");
    testsupport::WriteWholeFile(
        path, ReadWholeFile(NORVANE_SOURCE_DIR "/examples/" + std::string(name) + ".bdf"));
    fonts.push_back({name, path, "--to=psf"});
  }
  // UnifontBdf is empty where unifont.hex is not installed; the two example fonts are still
  // checked then.
  if (!psffiles::UnifontBdf().empty()) {
    testsupport::WriteWholeFile(dir_.File("unifont.bdf"), psffiles::UnifontBdf());
    fonts.push_back({"unifont", dir_.File("unifont.bdf"), "--to=psf --glyphs=console"});
    testsupport::WriteWholeFile(dir_.File("set.txt"),
                                std::string("U+0041-005A\nU+0391-03A9\nU+2500-257F\n"));
    fonts.push_back(
        {"unifont-set", dir_.File("unifont.bdf"), "--to=psf --glyphs=set.txt --scale=2"});
  }
  for (const Made& font : fonts) {
    SCOPED_TRACE(font.name);
    const std::vector<uint8_t> bytes = Convert(font.source, font.options, font.name + ".psf");
    psffiles::PsfFile file;
    std::string why;
    ASSERT_TRUE(psffiles::ParsePsf(bytes, file, why)) << why;
    std::string listed;
    ASSERT_EQ(RunCommand("psfgettable '" + dir_.File(font.name + ".psf") + "' 2>&1", &listed), 0)
        << listed;
    std::vector<std::vector<uint32_t>> codes;
    ASSERT_TRUE(ParseTable(listed, codes, why)) << why << "\n" << listed;
    // Two independent readings meet here, ParsePsf on the raw bytes and psfgettable on the file.
    // Comparing the vectors also compares the glyph count and the entries without codes.
    EXPECT_EQ(codes, file.codes);
  }
}

TEST_F(PsfClientTest, GzipOutputIsThePsfCompressedAndReadsTheSame) {
  const std::string bdf = NORVANE_SOURCE_DIR "/examples/norvane6x12.bdf";
  const std::vector<uint8_t> plain = Convert(bdf, "--to=psf", "cell.psf");
  Convert(bdf, "--to=psf --gzip", "cell.psf.gz");
  std::string err;
  EXPECT_EQ(RunCommand("gzip -t '" + dir_.File("cell.psf.gz") + "' 2>&1", &err), 0) << err;
  std::string unpacked;
  // Standard error is not merged in, unlike in the other commands, because its text would become
  // part of the unpacked bytes.
  ASSERT_EQ(RunCommand("gzip -dc '" + dir_.File("cell.psf.gz") + "'", &unpacked), 0);
  // EXPECT_TRUE on == keeps a mismatch from printing both byte vectors.
  EXPECT_TRUE(std::vector<uint8_t>(unpacked.begin(), unpacked.end()) == plain);
  std::string fromPipe, fromFile;
  // A shell pipeline reports the status of its last command, here psfgettable; the gzip side was
  // checked above.
  ASSERT_EQ(
      RunCommand("gzip -dc '" + dir_.File("cell.psf.gz") + "' | psfgettable - 2>&1", &fromPipe), 0);
  ASSERT_EQ(RunCommand("psfgettable '" + dir_.File("cell.psf") + "' 2>&1", &fromFile), 0);
  EXPECT_EQ(fromPipe, fromFile);
  // Two equal but useless listings would pass the comparison, so one known entry is looked for:
  // glyph 0 with the space.
  EXPECT_NE(fromFile.find("0x000\tU+0020"), std::string::npos) << fromFile;
}

}  // namespace
