/*
 * Keeps entries in the order added and searches them from the front, so the earliest match wins.
 */
#include "cli/written_outputs.h"

std::string WrittenOutputs::EarlierInput(const FileIdentity& output) const {
  for (const Entry& entry : entries_) {
    if (entry.file == output) return entry.input;
  }
  return {};
}

void WrittenOutputs::Add(const FileIdentity& output, const std::string& input) {
  entries_.push_back({output, input});
}
