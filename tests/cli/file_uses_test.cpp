// Which conversions of a run must wait for which: by the files they read and write.
#include "cli/file_uses.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/test_support.h"

using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

TEST(FileUses, NamesOfOneFileMeetAlsoBeforeItExists) {
  ScratchDir dir;
  WriteWholeFile(dir.File("f"), std::string("x"));
  ASSERT_EQ(::symlink("f", dir.File("soft").c_str()), 0);
  ASSERT_EQ(::link(dir.File("f").c_str(), dir.File("hard").c_str()), 0);
  ASSERT_EQ(::symlink("new", dir.File("dangling").c_str()), 0);
  const FileIdentity f = IdentifyFile(dir.File("f"));
  EXPECT_TRUE(f.name.empty());
  EXPECT_EQ(IdentifyFile(dir.File("soft")), f);
  EXPECT_EQ(IdentifyFile(dir.File("hard")), f);
  EXPECT_EQ(IdentifyFile(dir.path() + "/./f"), f);
  const FileIdentity fresh = IdentifyFile(dir.File("new"));
  EXPECT_EQ(fresh.name, "new");
  EXPECT_EQ(IdentifyFile(dir.File("dangling")), fresh);
  EXPECT_EQ(IdentifyFile(dir.path() + "/./new"), fresh);
  EXPECT_NE(IdentifyFile(dir.File("other")), fresh);
  EXPECT_NE(IdentifyFile(dir.File("no/such")), IdentifyFile(dir.File("no/other")));
  EXPECT_NE(StandardInputIdentity(), IdentifyFile("-"));
}

TEST(FileUses, WritersWaitForEveryEarlierUseAndReadersForEarlierWriters) {
  auto id = [](const char* name) { return FileIdentity{0, 0, name}; };
  auto read = [&](const char* name) { return FileUse{id(name), false}; };
  auto write = [&](const char* name) { return FileUse{id(name), true}; };
  const std::vector<std::vector<FileUse>> uses = {
      {read("a"), write("x")},  // 0
      {read("b"), write("y")},  // 1: shares nothing
      {read("x"), write("z")},  // 2: reads what 0 writes
      {read("a"), write("a")},  // 3: replaces what 0 reads, in place
      {read("q"), write("x")},  // 4: writes what 0 wrote and 2 read
      {read("a"), write("w")},  // 5: reads what 3 wrote
      {read("a"), write("v")},  // 6: readers after a writer do not wait for each other
  };
  const std::vector<std::vector<size_t>> expected = {{}, {}, {0}, {0}, {0, 2}, {3}, {3}};
  EXPECT_EQ(OrderFileUses(uses), expected);
}
