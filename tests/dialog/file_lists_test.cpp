// What the dialog's directory and file lists hold for a directory and a pattern.
#include <gtest/gtest.h>

#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog/file_lists.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> Texts(const std::vector<FileListItem>& items) {
  std::vector<std::string> texts;
  for (const FileListItem& item : items) texts.push_back(item.text);
  return texts;
}

// Gives an empty string when the working directory can't be read.
std::string Here() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) != nullptr ? path : "";
}

// Builds a small tree and makes it the working directory, which belongs to the whole process, so
// the destructor has to go back. The starting directory is read in the initializer list, before
// the constructor body changes it.
class FileListsTest : public testing::Test {
 protected:
  FileListsTest() : start_(Here()) {
    for (const char* d : {"sub", ".git", "sub/deeper"})
      std::filesystem::create_directories(dir_.File(d));
    // The names cover upper and lower case, a hidden file, and two suffixes in one subdirectory.
    for (const char* f : {"a.bdf", "B.bdf", "ab.bdf", ".h.bdf", "sub/s.bdf", "sub/s.pcf"}) {
      testsupport::WriteWholeFile(dir_.File(f), "x");
    }
    // getcwd reports a path without symbolic links, so the root is resolved too; otherwise the
    // comparisons with Here() would fail where the scratch directory lies behind a link.
    root_ = std::filesystem::canonical(dir_.path()).string();
    EXPECT_EQ(chdir(root_.c_str()), 0);
  }
  // Runs before dir_ is destroyed, so the process has left the scratch directory by then.
  ~FileListsTest() override { EXPECT_EQ(chdir(start_.c_str()), 0); }

  testsupport::ScratchDir dir_;
  std::string start_;
  std::string root_;
};

TEST_F(FileListsTest, SubdirectoriesInBracketsWithTheParentFirst) {
  // The hidden ".git" is left out, and "sub/deeper" is too deep to be listed.
  EXPECT_EQ(Texts(ListSubdirectories()), (std::vector<std::string>{"[..]", "[sub]"}));
  // The brackets belong to the shown text alone; name is what a caller can use as a path.
  EXPECT_EQ(ListSubdirectories()[1].name, "sub");
  ASSERT_EQ(chdir("/"), 0);
  const std::vector<std::string> atRoot = Texts(ListSubdirectories());
  EXPECT_TRUE(std::find(atRoot.begin(), atRoot.end(), "[..]") == atRoot.end())
      << "the root has no parent";
  EXPECT_TRUE(std::find(atRoot.begin(), atRoot.end(), "[tmp]") != atRoot.end());
}

TEST_F(FileListsTest, PatternsMatchFilesAndMayEnterADirectory) {
  struct Case {
    const char* pattern;
    const char* directoryAfter;  // relative to the scratch directory
    const char* filePattern;
    std::vector<std::string> files;
  };
  const std::vector<Case> cases = {
      {"*.bdf", "", "*.bdf", {"B.bdf", "a.bdf", "ab.bdf"}},  // case matters; byte order
      {"?.bdf", "", "?.bdf", {"B.bdf", "a.bdf"}},
      {".*", "", ".*", {".h.bdf"}},  // only a leading dot shows hidden files
      {"a.bdf", "", "a.bdf", {"a.bdf"}},
      {"", "", "*", {"B.bdf", "a.bdf", "ab.bdf"}},
      {"sub/*.pcf", "/sub", "*.pcf", {"s.pcf"}},
      {"sub", "/sub", "*", {"s.bdf", "s.pcf"}},  // a directory: all its files
      {"sub/deeper/../*", "/sub", "*", {"s.bdf", "s.pcf"}},
  };
  for (const Case& c : cases) {
    // A pattern with a directory part moves the process there, so each case has to start from the
    // root again.
    ASSERT_EQ(chdir(root_.c_str()), 0);
    const PatternListing listing = ListPatternFiles(c.pattern);
    EXPECT_TRUE(listing.listed) << c.pattern;
    EXPECT_EQ(Here(), root_ + c.directoryAfter) << c.pattern;
    EXPECT_EQ(listing.filePattern, c.filePattern) << c.pattern;
    // Byte order puts "B.bdf" first, as 'B' is 66 and 'a' is 97.
    EXPECT_EQ(Texts(listing.files), c.files) << c.pattern;
  }
  ASSERT_EQ(chdir(root_.c_str()), 0);
  const std::string absolute = root_ + "/sub/*.bdf";
  // An absolute pattern moves the process just as a relative one does, which the next check shows.
  EXPECT_EQ(Texts(ListPatternFiles(absolute).files), (std::vector<std::string>{"s.bdf"}));
  EXPECT_EQ(Here(), root_ + "/sub");

  ASSERT_EQ(chdir(root_.c_str()), 0);
  const PatternListing nowhere = ListPatternFiles("missing/*.bdf");
  EXPECT_FALSE(nowhere.listed);
  EXPECT_TRUE(nowhere.files.empty());
  // A directory that can't be entered leaves the working directory where it was.
  EXPECT_EQ(Here(), root_);
}

}  // namespace
