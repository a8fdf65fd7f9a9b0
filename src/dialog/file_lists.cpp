/*
 * Builds both lists from the process's working directory, which ListPatternFiles may change on the
 * way. ListSubdirectories therefore shows the new place only when called after it. The names
 * returned are bare, so they can be opened only while that directory stays current.
 */
#include "dialog/file_lists.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/directory.h"

namespace {

enum class EntryKind { Missing, Directory, File };

EntryKind KindOf(const std::string& name) {
  struct stat info;
  // stat follows symbolic links, so a link to a directory counts as a directory, and a dangling
  // link is Missing and appears in neither list.
  if (::stat(name.c_str(), &info) != 0) return EntryKind::Missing;
  return S_ISDIR(info.st_mode) ? EntryKind::Directory : EntryKind::File;
}

bool IsDirectory(const std::string& name) { return KindOf(name) == EntryKind::Directory; }

bool IsRootDirectory() {
  char path[4096];
  // When the path cannot be had, the answer is false and "[..]" is still offered.
  return GetWorkingDirectory(path, sizeof path) != nullptr && std::strcmp(path, "/") == 0;
}

// The files (not directories) that one pattern of the working directory matches.
void AppendMatchingFiles(const std::string& pattern, std::vector<std::string>& names) {
  DirectoryListingPtr listing = OpenDirectoryListing(pattern.c_str());
  if (listing == nullptr) return;  // nothing matches
  const bool showHidden = pattern[0] == '.';
  while (const DirectoryEntry* entry = NextDirectoryEntry(*listing)) {
    const std::string& name = entry->name;
    if (name.empty() || (name[0] == '.' && !showHidden)) continue;
    if (KindOf(name) != EntryKind::File) continue;
    names.push_back(name);
  }
}

PatternListing ListAlternatives(const std::string& pattern) {
  PatternListing result;
  result.listed = true;
  result.filePattern = pattern;
  std::vector<std::string> names;
  // "*.bdf;*.pcf" gives the pieces at 0 to 5 and 6 to 11; start then becomes 12, past the size of
  // 11, and the loop ends. Empty pieces, as from ";;", are skipped.
  for (size_t start = 0; start <= pattern.size();) {
    size_t end = pattern.find(';', start);
    if (end == std::string::npos) end = pattern.size();
    const std::string one = pattern.substr(start, end - start);
    if (!one.empty() && one.find('/') == std::string::npos) AppendMatchingFiles(one, names);
    start = end + 1;
  }
  // A file that two alternatives match must appear once, and unique drops only neighbours, so the
  // sort comes first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (std::string& name : names) result.files.push_back({name, name});
  return result;
}

}  // namespace

std::vector<FileListItem> ListSubdirectories() {
  std::vector<FileListItem> items;
  DirectoryListingPtr listing = OpenDirectoryListing(".");
  if (listing == nullptr) return items;
  if (!IsRootDirectory()) items.push_back({"[..]", ".."});
  while (const DirectoryEntry* entry = NextDirectoryEntry(*listing)) {
    const std::string& name = entry->name;
    // The leading-dot test also drops "." and "..", which is why the parent is added by hand
    // above.
    if (name.empty() || name[0] == '.' || !IsDirectory(name)) continue;
    items.push_back({"[" + name + "]", name});
  }
  return items;
}

PatternListing ListPatternFiles(const std::string& pattern) {
  if (pattern.find(';') != std::string::npos) return ListAlternatives(pattern);
  PatternListing result;
  std::string filePattern = pattern;
  const size_t slash = pattern.find_last_of('/');
  if (slash != std::string::npos) {
    const std::string directory = slash == 0 ? "/" : pattern.substr(0, slash);
    if (ChangeDirectory(directory.c_str()) != 0) return result;
    filePattern = pattern.substr(slash + 1);
  }
  // Tested after the directory part is entered, since the remaining name is relative to it.
  // "fonts" without wildcards is entered if it is a directory; otherwise it stays a pattern for
  // one file.
  if (!filePattern.empty() && std::strpbrk(filePattern.c_str(), "*?") == nullptr &&
      IsDirectory(filePattern)) {
    if (ChangeDirectory(filePattern.c_str()) != 0) return result;
    filePattern.clear();
  }
  result.listed = true;
  // "fonts/" leaves nothing after the slash, so it lists all files too.
  result.filePattern = filePattern.empty() ? "*" : filePattern;
  std::vector<std::string> names;
  // Names keep the order of the directory listing here; only the ';' form sorts them.
  AppendMatchingFiles(result.filePattern, names);
  for (std::string& name : names) result.files.push_back({name, name});
  return result;
}
