// A FIFO or a device named like a font or like fonts.scale: the build never blocks on one,
// leaves a font-named one out with a warning, and refuses such a fonts.scale (a directory
// too).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "fontdir/fontdir_fixtures.h"
#include "support/test_support.h"

namespace {

using testsupport::ScratchDir;

testsupport::ProgramRun BuildIn(const std::string& dir) {
  // A build that blocked would hang the suite: it is stopped and fails instead.
  return testsupport::RunProgramIn(dir, NORVANE_BINARY_DIR "/fonttool", "fonts", "timeout 20 ");
}

struct Special {
  const char* name;
  std::function<bool(const std::string&)> make;
};

const Special Fifo{"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }};
const Special Device{"a device", [](const std::string& p) {
                       return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0;
                     }};
// A directory named like a font fails the build with "Is a directory", as any unreadable font.
const Special Directory{"a directory",
                        [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }};

// fonts/ with one good font and the special file under name; false when it cannot be made.
bool PlantSpecial(const ScratchDir& dir, const Special& special, const char* name) {
  if (::mkdir(dir.File("fonts").c_str(), 0755) != 0) return false;
  fontdirtest::WriteBdf(dir.File("fonts/x.bdf"), "-n-x");
  if (special.make(dir.File(std::string("fonts/") + name))) return true;
  EXPECT_NE(::geteuid(), 0u) << "only a device needs root";
  return false;
}

}  // namespace

TEST(SpecialFiles, OneNamedLikeAFontIsLeftOutWithAWarning) {
  for (const Special& special : {Fifo, Device}) {
    SCOPED_TRACE(special.name);
    ScratchDir dir;
    if (!PlantSpecial(dir, special, "y.pcf")) continue;
    const testsupport::ProgramRun run = BuildIn(dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "fonttool: fonts/y.pcf: skipped: not a regular file\n");
    EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts/fonts.dir")), "1\r\nx.bdf -n-x\r\n");
  }
}

TEST(SpecialFiles, FontsScaleThatIsNoRegularFileIsBadFormat) {
  for (const Special& special : {Fifo, Device, Directory}) {
    SCOPED_TRACE(special.name);
    ScratchDir dir;
    if (!PlantSpecial(dir, special, "fonts.scale")) continue;
    const testsupport::ProgramRun run = BuildIn(dir.path());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("bad format for " + dir.File("fonts/fonts.scale") + " file\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(testsupport::FileExists(dir.File("fonts/fonts.dir")));
  }
}
