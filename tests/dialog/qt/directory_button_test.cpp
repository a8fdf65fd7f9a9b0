// The Make Font Directory button builds fonts.dir for the working directory.
#include <filesystem>

#include "dialog/qt/dialog_fixture.h"

using dialogtest::DialogTest;
using dialogtest::TinyBdf;

namespace {

using DirectoryButtonTest = DialogTest;

TEST_F(DirectoryButtonTest, BuildsFontsDirAndSaysSo) {
  Add("tiny.bdf", TinyBdf("-norvane-tiny-medium-r-normal--8-80-75-75-c-80-iso8859-1"));
  Open();
  Click(ControlMakeFontDirectory);
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "Directory complete");
  EXPECT_EQ(services_.messages[0].caption, "Font Directory");
  EXPECT_EQ(services_.messages[0].style, MessageStylePlain);
  EXPECT_EQ(services_.waitCursorOnCount, 1);
  EXPECT_FALSE(services_.waitCursorShown);
  const std::vector<uint8_t> index = testsupport::ReadWholeFile(File("fonts.dir"));
  const std::string text(index.begin(), index.end());
  EXPECT_NE(text.find("tiny.bdf -norvane-tiny-medium-r-normal--8-80-75-75-c-80-iso8859-1"),
            std::string::npos)
      << text;
}

// The box of a failed build says which file it failed on, and why, below its text.
TEST_F(DirectoryButtonTest, AFailedBuildShowsItsMessageAndTheFile) {
  Add("a.bdf", TinyBdf("same"));
  Add("b.bdf", TinyBdf("same"));  // two fonts of one name
  Open();
  Click(ControlMakeFontDirectory);
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text,
            "Could not load directory; the old fonts.dir, if any, was kept\n\n" + Root() +
                "/b.bdf: the font same is in a.bdf already");
  EXPECT_FALSE(services_.messages[0].caption.has_value());
  EXPECT_EQ(services_.messages[0].style, MessageStyleExclamation);
  EXPECT_FALSE(testsupport::FileExists(File("fonts.dir")));

  std::filesystem::remove(File("b.bdf"));
  Add("cut.bdf.gz", std::string("\x1f\x8b\x08\x00"));  // a gzip header and nothing more
  Click(ControlMakeFontDirectory);
  ASSERT_EQ(services_.messages.size(), 2u);
  EXPECT_EQ(services_.messages[1].text,
            "Could not load directory; the old fonts.dir, if any, was kept\n\n" + Root() +
                "/cut.bdf.gz: damaged gzip data");
  EXPECT_FALSE(testsupport::FileExists(File("fonts.dir")));
}

}  // namespace
