#include "cli/written_outputs.h"

// Only a file that exists can have been written: a name-only identity meets nothing.
std::string WrittenOutputs::Find(const FileIdentity& file) const {
  if (!file.name.empty()) return {};
  for (const Entry& entry : entries_) {
    if (entry.file == file) return entry.input;
  }
  return {};
}

void WrittenOutputs::Record(const FileIdentity& file, const std::string& input) {
  if (file.name.empty()) entries_.push_back({file, input});
}

std::string WrittenOutputs::EarlierInput(const std::string& output) const {
  return Find(IdentifyFile(output));
}

std::string WrittenOutputs::EarlierInputOnHandle(int handle) const {
  return Find(IdentifyHandle(handle));
}

void WrittenOutputs::Add(const std::string& output, const std::string& input) {
  Record(IdentifyFile(output), input);
}

void WrittenOutputs::AddOnHandle(int handle, const std::string& input) {
  Record(IdentifyHandle(handle), input);
}
