#pragma once
// The outputs one run has written, so that a later input whose output is the same file
// fails instead of overwriting what an earlier input made.
#include <string>
#include <vector>

#include "cli/file_uses.h"

class WrittenOutputs {
 public:
  // The input whose conversion this run wrote to the file output names (links followed);
  // empty when none did.
  std::string EarlierInput(const std::string& output) const;
  // The same for the file an open handle writes to, such as standard output.
  std::string EarlierInputOnHandle(int handle) const;
  // Records that input was converted to the file output names, or to the handle's file.
  void Add(const std::string& output, const std::string& input);
  void AddOnHandle(int handle, const std::string& input);

 private:
  struct Entry {
    FileIdentity file;
    std::string input;
  };
  std::string Find(const FileIdentity& file) const;
  void Record(const FileIdentity& file, const std::string& input);

  std::vector<Entry> entries_;
};
