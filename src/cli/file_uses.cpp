#include "cli/file_uses.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/temporary_output.h"

namespace {

FileIdentity OfStat(const struct stat& st) { return {st.st_dev, st.st_ino, {}}; }

}  // namespace

FileIdentity IdentifyFile(const std::string& path, uint64_t* size) {
  std::string end;
  struct stat st;
  bool exists = false;
  // The end of the chain, as lstat saw it, is the file itself; a chain that cannot be
  // followed leaves the name to stat.
  if (!LookAtLinkChainEnd(path, end, st, exists)) {
    end = path;
    exists = ::stat(end.c_str(), &st) == 0;
  }
  if (exists) {
    if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
    return OfStat(st);
  }
  const size_t slash = end.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : end.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? end : end.substr(slash + 1);
  if (::stat(directory.c_str(), &st) == 0) return {st.st_dev, st.st_ino, name};
  return {0, 0, end};  // names under a directory that is not there meet only by their text
}

FileIdentity IdentifyHandle(int handle) {
  struct stat st;
  if (::fstat(handle, &st) == 0) return OfStat(st);
  std::string name(1, '\0');  // no path holds a NUL
  name.append(std::to_string(handle));
  return {0, 0, name};
}

FileIdentity StandardInputIdentity() { return {0, 0, std::string("\0stdin", 6)}; }

std::vector<std::vector<size_t>> OrderFileUses(const std::vector<std::vector<FileUse>>& uses) {
  // Every use, grouped by file and in task order within a file (a sort of one small record
  // a use, not a tree node a file: lists of thousands of FILEs are planned in little memory).
  struct Use {
    const FileUse* use;
    size_t task;
  };
  std::vector<Use> all;
  size_t count = 0;
  for (const std::vector<FileUse>& list : uses) count += list.size();
  all.reserve(count);
  for (size_t task = 0; task < uses.size(); ++task) {
    for (const FileUse& use : uses[task]) all.push_back({&use, task});
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const Use& a, const Use& b) { return a.use->file < b.use->file; });
  std::vector<std::vector<size_t>> waits(uses.size());
  std::vector<size_t> readersSince;  // of the file at hand, after its last writer
  for (size_t begin = 0, end = 0; begin < all.size(); begin = end) {
    end = begin + 1;
    while (end < all.size() && all[end].use->file == all[begin].use->file) ++end;
    bool written = false;
    size_t lastWriter = 0;
    readersSince.clear();
    for (size_t k = begin; k < end; ++k) {
      const Use& u = all[k];
      std::vector<size_t>& wait = waits[u.task];
      if (written) wait.push_back(lastWriter);
      if (u.use->writes) {
        wait.insert(wait.end(), readersSince.begin(), readersSince.end());
        written = true;
        lastWriter = u.task;
        readersSince.clear();
      } else {
        readersSince.push_back(u.task);
      }
    }
  }
  for (size_t task = 0; task < waits.size(); ++task) {
    std::vector<size_t>& wait = waits[task];
    std::sort(wait.begin(), wait.end());
    wait.erase(std::unique(wait.begin(), wait.end()), wait.end());
    wait.erase(std::remove(wait.begin(), wait.end(), task), wait.end());
  }
  return waits;
}
