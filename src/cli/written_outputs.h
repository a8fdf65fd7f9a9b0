#pragma once
// The outputs one run has written, so that a later input whose output is the same file
// fails instead of overwriting what an earlier input made.
#include <string>
#include <vector>

#include "cli/file_uses.h"

class WrittenOutputs {
 public:
  // The input whose conversion this run wrote to the file (identified before the run
  // began, as every output is, so that a file an earlier input made meets the name it was
  // made under); empty when none did.
  std::string EarlierInput(const FileIdentity& output) const;
  // Records that input was converted to the file.
  void Add(const FileIdentity& output, const std::string& input);

 private:
  struct Entry {
    FileIdentity file;
    std::string input;
  };

  std::vector<Entry> entries_;
};
