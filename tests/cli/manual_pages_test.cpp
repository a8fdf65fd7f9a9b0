// The manual pages say what --help says: every option --help lists is in the page too.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "support/test_support.h"

namespace {

// The page's text with the roff escapes of a dash and of fonts taken out.
std::string ManualText(const std::string& page) {
  const std::vector<uint8_t> bytes =
      testsupport::ReadWholeFile(std::string(NORVANE_SOURCE_DIR) + "/man/" + page + ".1.in");
  std::string text(bytes.begin(), bytes.end());
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
}

// The options of --help's option lines: "  -o, --output=OUT  ..." gives -o and --output.
std::set<std::string> HelpOptions(const std::string& program) {
  std::string help;
  EXPECT_EQ(testsupport::RunCommand("'" + program + "' --help", &help), 0);
  std::set<std::string> options;
  const std::regex line(R"(^ +(-[a-z])?(, )? *(--[a-z][a-z-]*)?)");
  const std::regex dashes(R"(-[a-z][a-z-]*|--[a-z][a-z-]*)");
  size_t start = 0;
  while (start < help.size()) {
    size_t end = help.find('\n', start);
    if (end == std::string::npos) end = help.size();
    const std::string text = help.substr(start, end - start);
    std::smatch m;
    if (std::regex_search(text, m, line) && m.length(0) > 0 && text.find_first_not_of(' ') < 8) {
      if (m[1].matched) options.insert(m[1]);
      if (m[3].matched) options.insert(m[3]);
    }
    start = end + 1;
  }
  return options;
}

}  // namespace

TEST(ManualPages, EveryOptionOfHelpIsInThePage) {
  struct Case {
    const char* page;
    const char* program;
    size_t fewest;  // a parse that finds less has gone wrong
  };
  for (Case c : {Case{"fonttool-convert", NORVANE_BINARY_DIR "/fonttool-convert", 20},
                 Case{"fonttool", NORVANE_BINARY_DIR "/fonttool", 2}}) {
    SCOPED_TRACE(c.page);
    const std::string text = ManualText(c.page);
    const std::set<std::string> options = HelpOptions(c.program);
    EXPECT_GE(options.size(), c.fewest);
    for (const std::string& option : options) {
      // The option itself, not the start of a longer one.
      const std::regex named("(^|[^a-z-])" + option + "([^a-z-]|$)");
      EXPECT_TRUE(std::regex_search(text, named)) << option << " is not in the manual page";
    }
  }
}
