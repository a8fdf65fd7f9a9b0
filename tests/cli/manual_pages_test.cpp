// --help, the manual pages and the README list the same options: each option one of them
// lists is in the others too.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using Options = std::set<std::string>;

bool IsOptionChar(char c) { return (c >= 'a' && c <= 'z') || c == '-'; }

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The option at the position: a dash or two, then letters and dashes.
std::string OptionAt(const std::string& line, size_t at) {
  size_t end = at;
  while (end < line.size() && IsOptionChar(line[end])) ++end;
  return line.substr(at, end - at);
}

// Every option in the text that starts a word: "-o", "--output" from "-o, --output=OUT".
Options OptionsIn(const std::string& text) {
  Options options;
  for (size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 1)) {
    if (at > 0 &&
        (IsOptionChar(text[at - 1]) || std::isalnum(static_cast<unsigned char>(text[at - 1]))))
      continue;
    const std::string option = OptionAt(text, at);
    if ((option.size() == 2 && option[1] != '-') || (option.size() > 3 && option[1] == '-')) {
      options.insert(option);
    }
    at += option.empty() ? 0 : option.size() - 1;
  }
  return options;
}

// The options of --help's option lines: those starting with a dash within the first
// eight columns ("  -o, --output=OUT  ...", "      --gzip  ..."); the option text alone,
// not the description after it.
Options HelpOptions(const std::string& program) {
  std::string help;
  EXPECT_EQ(testsupport::RunCommand("'" + program + "' --help", &help), 0);
  Options options;
  for (const std::string& line : Lines(help)) {
    const size_t first = line.find_first_not_of(' ');
    if (first == 0 || first >= 8 || first == std::string::npos || line[first] != '-') continue;
    const size_t end = line.find("  ", first);
    for (const std::string& option : OptionsIn(line.substr(first, end - first))) {
      options.insert(option);
    }
  }
  return options;
}

// The options of the page's OPTIONS section: the tag line after each .TP, with the roff
// escapes of a dash and of fonts taken out (".BR \-o \", \" \-\-output= \fIOUT\fR").
Options ManualOptions(const std::string& page) {
  std::string text =
      testsupport::ReadTextFile(std::string(NORVANE_SOURCE_DIR) + "/man/" + page + ".1.in");
  ReplaceAll(text, "\\-", "-");
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) ReplaceAll(text, font, "");
  Options options;
  bool inOptions = false;
  bool tagNext = false;
  for (const std::string& line : Lines(text)) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (tagNext) {
      for (const std::string& option : OptionsIn(line)) options.insert(option);
    }
    tagNext = line == ".TP";
  }
  return options;
}

// The options in the first column of the README's table that follows the line
// "<!-- options of PROGRAM -->": "| `-o OUT`, `--output=OUT` | ..." gives -o and --output.
Options ReadmeOptions(const std::string& program) {
  const std::vector<std::string> lines =
      Lines(testsupport::ReadTextFile(std::string(NORVANE_SOURCE_DIR) + "/README.md"));
  Options options;
  bool inTable = false;
  for (const std::string& line : lines) {
    if (line == "<!-- options of " + program + " -->") {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind('|', 0) != 0) {
      if (!options.empty()) break;
      continue;
    }
    size_t cellEnd = line.find('|', 1);  // "\|" is a bar inside the cell
    while (cellEnd != std::string::npos && line[cellEnd - 1] == '\\')
      cellEnd = line.find('|', cellEnd + 1);
    const std::string cell = line.substr(1, cellEnd - 1);
    std::string code;  // the backquoted parts alone
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
      const size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      code += cell.substr(open + 1, close - open - 1) + " ";
      open = close;
    }
    for (const std::string& option : OptionsIn(code)) options.insert(option);
  }
  return options;
}

std::string Missing(const Options& from, const Options& in) {
  std::string missing;
  for (const std::string& option : from) {
    if (in.count(option) == 0) missing += " " + option;
  }
  return missing;
}

TEST(ManualPages, HelpPageAndReadmeListTheSameOptions) {
  struct Case {
    const char* program;
    size_t fewest;  // a parse that finds less has gone wrong
  };
  for (Case c : {Case{"fonttool-convert", 24}, Case{"fonttool", 5}}) {
    SCOPED_TRACE(c.program);
    const Options help = HelpOptions(std::string(NORVANE_BINARY_DIR) + "/" + c.program);
    const Options page = ManualOptions(c.program);
    const Options readme = ReadmeOptions(c.program);
    EXPECT_GE(help.size(), c.fewest);
    EXPECT_EQ(Missing(help, page), "") << "in --help, not in the manual page's OPTIONS";
    EXPECT_EQ(Missing(page, help), "") << "in the manual page's OPTIONS, not in --help";
    EXPECT_EQ(Missing(help, readme), "") << "in --help, not in the README's table";
    EXPECT_EQ(Missing(readme, help), "") << "in the README's table, not in --help";
  }
}

// What the options take stays in the page too, for the one reference that is installed.
TEST(ManualPages, ThePagesStandAlone) {
  for (const char* page : {"fonttool", "fonttool-convert"}) {
    const std::string text =
        testsupport::ReadTextFile(std::string(NORVANE_SOURCE_DIR) + "/man/" + page + ".1.in");
    EXPECT_EQ(text.find("README"), std::string::npos) << page << " sends its readers elsewhere";
  }
}

}  // namespace
