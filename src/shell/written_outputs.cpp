/*
 * Remembers written files by device and inode together with the input each came from, so that a
 * later output reaching the same file by another name, a link or an open handle is traced to that
 * input.
 */
#include "shell/written_outputs.h"

#include <sys/stat.h>

std::string WrittenOutputs::Find(bool found, const struct stat& file) const {
  if (!found) return {};
  for (const Entry& entry : entries_) {
    // When one file was recorded twice, the earlier input is returned.
    if (entry.device == file.st_dev && entry.inode == file.st_ino) return entry.input;
  }
  return {};
}

// A file that could not be examined leaves no record.
void WrittenOutputs::Record(bool found, const struct stat& file, const std::string& input) {
  if (found) entries_.push_back({file.st_dev, file.st_ino, input});
}

std::string WrittenOutputs::EarlierInput(const std::string& output) const {
  struct stat file;
  return Find(::stat(output.c_str(), &file) == 0, file);
}

std::string WrittenOutputs::EarlierInputOnHandle(int handle) const {
  struct stat file;
  return Find(::fstat(handle, &file) == 0, file);
}

void WrittenOutputs::Add(const std::string& output, const std::string& input) {
  struct stat file;
  Record(::stat(output.c_str(), &file) == 0, file, input);
}

void WrittenOutputs::AddOnHandle(int handle, const std::string& input) {
  struct stat file;
  Record(::fstat(handle, &file) == 0, file, input);
}
