// The manual pages say what --help says: every option --help lists is in the page too.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

bool IsOptionChar(char c) { return (c >= 'a' && c <= 'z') || c == '-'; }

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The page's text with the roff escapes of a dash and of fonts taken out.
std::string ManualText(const std::string& page) {
  const std::vector<uint8_t> bytes =
      testsupport::ReadWholeFile(std::string(NORVANE_SOURCE_DIR) + "/man/" + page + ".1.in");
  std::string text(bytes.begin(), bytes.end());
  ReplaceAll(text, "\\-", "-");
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) ReplaceAll(text, font, "");
  return text;
}

// The option at the position: a dash or two, then letters and dashes.
std::string OptionAt(const std::string& line, size_t at) {
  size_t end = at;
  while (end < line.size() && IsOptionChar(line[end])) ++end;
  return line.substr(at, end - at);
}

// The options of --help's option lines: "  -o, --output=OUT  ..." gives -o and --output.
std::set<std::string> HelpOptions(const std::string& program) {
  std::string help;
  EXPECT_EQ(testsupport::RunCommand("'" + program + "' --help", &help), 0);
  std::set<std::string> options;
  size_t start = 0;
  while (start < help.size()) {
    size_t end = help.find('\n', start);
    if (end == std::string::npos) end = help.size();
    const std::string line = help.substr(start, end - start);
    start = end + 1;
    const size_t first = line.find_first_not_of(' ');
    if (first == 0 || first >= 8 || line[first] != '-') continue;
    std::string option = OptionAt(line, first);
    if (option.size() == 2) {  // "-o", perhaps followed by ", --output"
      options.insert(option);
      if (line.compare(first + 2, 2, ", ") != 0) continue;
      option = OptionAt(line, first + 4);
    }
    if (option.size() > 2 && option.rfind("--", 0) == 0) options.insert(option);
  }
  return options;
}

// Whether the option stands in the text by itself, not as the start of a longer one.
bool Names(const std::string& text, const std::string& option) {
  for (size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
    const size_t after = at + option.size();
    if ((at == 0 || !IsOptionChar(text[at - 1])) &&
        (after == text.size() || !IsOptionChar(text[after]))) {
      return true;
    }
  }
  return false;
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
      EXPECT_TRUE(Names(text, option)) << option << " is not in the manual page";
    }
  }
}
