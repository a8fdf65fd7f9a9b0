/*
 * Exercises directory listing by path or wildcard pattern, and the calls that read and change the
 * working directory and the current drive. List drains a listing into a vector, so an expectation
 * checks the names and their order at once. The listing tests use a fixture that fills a scratch
 * directory afresh for each of them. The working directory belongs to the whole process, so the
 * test that changes it saves the original first and returns to it last.
 */
#include "platform/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

std::vector<std::string> List(const std::string& path) {
  std::vector<std::string> names;
  DirectoryListingPtr listing = OpenDirectoryListing(path.c_str());
  // The marker tells a listing that could not be opened from an opened one without names.
  if (!listing) return {"<none>"};
  while (const DirectoryEntry* entry = NextDirectoryEntry(*listing)) names.push_back(entry->name);
  EXPECT_EQ(NextDirectoryEntry(*listing), nullptr);  // stays exhausted
  return names;
}

class DirectoryListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"b", "B", "a", "_x", "\xc3\xa9", "a.bdf", "A.BDF", "10", "9", "c.bdf.gz"})
      WriteWholeFile(dir.File(name), "x");
    mkdir(dir.File("sub").c_str(), 0755);
  }
  ScratchDir dir;
};

TEST_F(DirectoryListingTest, DirectoryListsEveryEntryInByteOrder) {
  // Names compare byte by byte, not as numbers or letters: "10" comes before "9", capitals before
  // "_x", and the byte 0xC3 counts as unsigned and so comes last.
  std::vector<std::string> want = {".", "..",    "10", "9",        "A.BDF", "B",       "_x",
                                   "a", "a.bdf", "b",  "c.bdf.gz", "sub",   "\xc3\xa9"};
  EXPECT_EQ(List(dir.path()), want);
  EXPECT_EQ(List(dir.path() + "/"), want);
  EXPECT_EQ(List(dir.File("sub")), (std::vector<std::string>{".", ".."}));
}

TEST_F(DirectoryListingTest, PatternsPlainFilesAndMissingPaths) {
  EXPECT_EQ(List(dir.File("*.bdf")), (std::vector<std::string>{"a.bdf"}));  // case matters
  EXPECT_EQ(List(dir.File("?")),
            (std::vector<std::string>{".", "9", "B", "a", "b"}));  // dot entries too
  EXPECT_EQ(List(dir.File("*.bdf*")), (std::vector<std::string>{"a.bdf", "c.bdf.gz"}));
  EXPECT_EQ(List(dir.File("a.bdf")), (std::vector<std::string>{"a.bdf"}));
  EXPECT_EQ(List(dir.File("missing")), (std::vector<std::string>{"<none>"}));
  EXPECT_EQ(List(dir.File("*.pcf")), (std::vector<std::string>{"<none>"}));
  EXPECT_EQ(List(dir.File("missing/*")), (std::vector<std::string>{"<none>"}));
  EXPECT_EQ(List(""), (std::vector<std::string>{"<none>"}));
}

TEST_F(DirectoryListingTest, WorkingDirectoryFollowsChanges) {
  char original[PATH_MAX];
  ASSERT_NE(GetWorkingDirectory(original, sizeof original), nullptr);

  ASSERT_EQ(ChangeDirectory(dir.path().c_str()), 0);
  char here[PATH_MAX];
  // The scratch path may pass through symbolic links, so it is resolved before the comparison.
  char* real = realpath(dir.path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(GetWorkingDirectory(here, sizeof here), here);
  EXPECT_STREQ(here, real);
  std::free(real);
  // Two bytes hold one character and the NUL, too little for this path.
  char tiny[2];
  EXPECT_EQ(GetWorkingDirectory(tiny, sizeof tiny), nullptr);

  // Relative patterns and names are taken in the working directory.
  EXPECT_EQ(List("*.bdf"), (std::vector<std::string>{"a.bdf"}));
  EXPECT_EQ(List("sub").size(), 2u);

  EXPECT_EQ(ChangeDirectory("missing"), -1);
  EXPECT_EQ(ChangeDirectory("a.bdf"), -1);
  EXPECT_EQ(GetWorkingDirectory(tiny, 0), nullptr);
  char still[PATH_MAX];
  ASSERT_NE(GetWorkingDirectory(still, sizeof still), nullptr);
  EXPECT_STREQ(still, here);

  ASSERT_EQ(ChangeDirectory(original), 0);
}

TEST(Drives, NothingToChange) {
  EXPECT_EQ(GetCurrentDrive(), CurrentDriveNumber);
  SetCurrentDrive(27);
  SetCurrentDrive(1);
  EXPECT_EQ(GetCurrentDrive(), CurrentDriveNumber);
}

}  // namespace
