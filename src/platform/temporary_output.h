#pragma once
// Replacing a file only with a complete one: the new content goes to a hidden temporary
// file beside the target, renamed over it only once everything was written.
#include <string>

class TemporaryOutput {
 public:
  explicit TemporaryOutput(const std::string& target);
  // Removes the temporary file unless it was renamed into place.
  ~TemporaryOutput();
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  // The open handle of the new temporary file, with the permissions a newly created
  // file would get; -1 with errno set on failure.
  int Create();
  // Puts the temporary file in the target's place; false with errno set on failure.
  bool RenameToTarget();

 private:
  std::string target_;
  std::string name_;
  bool created_ = false;
  bool kept_ = false;
};
