#include "dialog/file_lists.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/directory.h"

namespace {

enum class EntryKind { Missing, Directory, File };

EntryKind KindOf(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) return EntryKind::Missing;
  return S_ISDIR(info.st_mode) ? EntryKind::Directory : EntryKind::File;
}

bool IsDirectory(const std::string& name) { return KindOf(name) == EntryKind::Directory; }

bool IsRootDirectory() {
  char path[4096];
  return GetWorkingDirectory(path, sizeof path) != nullptr && std::strcmp(path, "/") == 0;
}

}  // namespace

std::vector<FileListItem> ListSubdirectories() {
  std::vector<FileListItem> items;
  DirectoryListingPtr listing = OpenDirectoryListing(".");
  if (listing == nullptr) return items;
  if (!IsRootDirectory()) items.push_back({"[..]", ".."});
  while (const DirectoryEntry* entry = NextDirectoryEntry(*listing)) {
    const std::string& name = entry->name;
    if (name.empty() || name[0] == '.' || !IsDirectory(name)) continue;
    items.push_back({"[" + name + "]", name});
  }
  return items;
}

PatternListing ListPatternFiles(const std::string& pattern) {
  PatternListing result;
  std::string filePattern = pattern;
  const size_t slash = pattern.find_last_of('/');
  if (slash != std::string::npos) {
    const std::string directory = slash == 0 ? "/" : pattern.substr(0, slash);
    if (ChangeDirectory(directory.c_str()) != 0) return result;
    filePattern = pattern.substr(slash + 1);
  }
  if (!filePattern.empty() && std::strpbrk(filePattern.c_str(), "*?") == nullptr &&
      IsDirectory(filePattern)) {
    if (ChangeDirectory(filePattern.c_str()) != 0) return result;
    filePattern.clear();
  }
  result.listed = true;
  result.filePattern = filePattern.empty() ? "*" : filePattern;

  DirectoryListingPtr listing = OpenDirectoryListing(result.filePattern.c_str());
  if (listing == nullptr) return result;  // nothing matches
  const bool showHidden = result.filePattern[0] == '.';
  while (const DirectoryEntry* entry = NextDirectoryEntry(*listing)) {
    const std::string& name = entry->name;
    if (name.empty() || (name[0] == '.' && !showHidden)) continue;
    if (KindOf(name) != EntryKind::File) continue;
    result.files.push_back({name, name});
  }
  return result;
}
