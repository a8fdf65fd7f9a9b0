#include "fontdir/directory_scan.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "font/font_properties.h"
#include "font/atom_table.h"
#include "fontdir/directory_path.h"
#include "platform/buffer_reuse.h"
#include "platform/directory.h"
#include "platform/format_text.h"
#include "platform/platform_services.h"
#include "platform/visible_text.h"

namespace {

struct BaseNameNode {
  std::string baseName;      // lower-cased, without the suffix
  const FontFileType* type;  // the most preferred type seen so far
  std::string fileName;      // the real name of the file of that type
  std::vector<std::string> others;  // the other forms of the font, left out
};

// The files are processed bucket by bucket, each bucket in listing order; the index finds a
// base name's node without walking its bucket, which names that end alike all share.
struct BaseNameBuckets {
  std::array<std::vector<BaseNameNode>, BaseNameBucketCount> buckets;
  std::unordered_map<std::string, std::pair<size_t, size_t>> index;  // bucket, place in it
};

// The kept files in the order they are read, held while the fonts are read: per file 8
// bytes and its name, where the nodes took about 130.
struct FilesToRead {
  std::vector<const FontFileType*> types;
  std::string names;  // each followed by a NUL, in the order of types
};

FilesToRead ListFilesToRead(const BaseNameBuckets& collected) {
  FilesToRead files;
  size_t count = 0, bytes = 0;
  for (const std::vector<BaseNameNode>& bucket : collected.buckets) {
    count += bucket.size();
    for (const BaseNameNode& node : bucket) bytes += node.fileName.size() + 1;
  }
  files.types.reserve(count);
  files.names.reserve(bytes);
  for (const std::vector<BaseNameNode>& bucket : collected.buckets) {
    for (const BaseNameNode& node : bucket) {
      files.types.push_back(node.type);
      files.names.append(node.fileName.c_str(), node.fileName.size() + 1);
    }
  }
  return files;
}

// fonts.dir lines are split at white space, so a file whose name holds any could not be
// found again from its line; such files are left out.
bool FitsOnFontsDirLine(std::string_view name) {
  return name.find_first_of(" \t\n\v\f\r") == std::string_view::npos;
}

std::string LowerAscii(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return lower;
}

void CollectFile(BaseNameBuckets& collected, const std::string& name, DirectoryBuildNotes* notes) {
  // Only recognition and the base names go by the lower-cased name; the file keeps its own.
  std::string lower = LowerAscii(name);
  const FontFileType* type = FindFontFileType(lower);
  if (type == nullptr) return;
  if (!FitsOnFontsDirLine(name)) {
    if (notes != nullptr)
      notes->push_back({DirectoryNoteKind::FileSkipped, name, WhiteSpaceNameReason});
    return;
  }
  lower.resize(lower.size() - static_cast<size_t>(type->suffixLength));
  const size_t bucket = static_cast<size_t>(HashBaseName(lower));
  std::vector<BaseNameNode>& nodes = collected.buckets[bucket];
  const auto [found, added] = collected.index.try_emplace(lower, bucket, nodes.size());
  if (!added) {
    BaseNameNode& node = collected.buckets[found->second.first][found->second.second];
    // On equal preference the form listed first stays.
    std::string leftOut = name;
    if (node.type->preference > type->preference) {
      node.type = type;
      leftOut = std::exchange(node.fileName, name);
    }
    node.others.push_back(std::move(leftOut));
    return;
  }
  try {
    nodes.push_back(BaseNameNode{std::move(lower), type, name, {}});
  } catch (const std::bad_alloc&) {
    collected.index.erase(found);
    throw;
  }
}

// A note for each font there in several forms, naming the one listed, in file name order.
void NoteFormsListed(const BaseNameBuckets& collected, DirectoryBuildNotes& notes) {
  const size_t first = notes.size();
  for (const std::vector<BaseNameNode>& bucket : collected.buckets) {
    for (const BaseNameNode& node : bucket) {
      if (node.others.empty()) continue;
      std::vector<std::string> others = node.others;
      std::sort(others.begin(), others.end());
      std::string names;
      for (const std::string& name : others) names += (names.empty() ? "" : ", ") + name;
      notes.push_back({DirectoryNoteKind::FormListed, node.fileName, std::move(names)});
    }
  }
  std::sort(
      notes.begin() + static_cast<std::ptrdiff_t>(first), notes.end(),
      [](const DirectoryBuildNote& a, const DirectoryBuildNote& b) { return a.file < b.file; });
}

}  // namespace

int HashBaseName(std::string_view baseName) {
  // Only the low ten bits count: a byte from 0x80 up is negative, so it sets bits 8 and 9.
  uint32_t h = 0;
  for (char c : baseName) {
    const auto b = static_cast<unsigned char>(c);
    h = ((h << 1) ^ (b < 0x80 ? b : b | 0x300u)) & (BaseNameBucketCount - 1);
  }
  return static_cast<int>(h);
}

bool GetFontName(const std::string& path, const FontFileType& type, std::string& fontName,
                 Failure* failure, bool* notRegular) {
  FontInfo info;
  if (ReadFontInformationOfType(info, path.c_str(), type, failure, notRegular) != StatusSuccess) {
    return false;
  }
  const auto text = FontStringProperty(info, "FONT");
  if (!text) return FailWith(failure, "no FONT property");
  std::string name(*text);
  if (name.empty()) return FailWith(failure, "the FONT property is empty");
  if (name.size() > MaxFontNameLength) {
    return FailWith(failure, "the FONT property is longer than " +
                                 std::to_string(MaxFontNameLength) + " characters");
  }
  if (name.find('\n') != std::string::npos)
    return FailWith(failure, "the FONT property holds a line feed");
  fontName = std::move(name);
  return true;
}

bool ProcessFontFile(const std::string& directory, const std::string& fileName,
                     const FontFileType& type, FontNameTable& table, DirectoryBuildNote* note) {
  auto fail = [note, &fileName](DirectoryNoteKind kind, std::string reason) {
    if (note != nullptr) *note = DirectoryBuildNote{kind, fileName, std::move(reason)};
    return false;
  };
  std::string fontName;
  Failure failure;
  bool notRegular = false;
  if (!GetFontName(JoinDirectoryPath(directory, fileName), type, fontName,
                   note != nullptr ? &failure : nullptr, &notRegular)) {
    if (!notRegular) return fail(DirectoryNoteKind::FileFailed, std::move(failure.reason));
    // A FIFO or a device would block the scan or never end: left out, and the scan goes on.
    if (note != nullptr)
      *note = DirectoryBuildNote{DirectoryNoteKind::FileSkipped, fileName, "not a regular file"};
    return true;
  }
  CopyLowerLatin1(fontName.data(), fontName.data(), fontName.size());
  // A stored name is never a pattern: matching each new name with '*' in it against every
  // earlier one made the scan quadratic, and a pattern is no duplicate of what it matches.
  if (const FontNameEntry* earlier = FindFontNameExactly(table, fontName)) {
    // Shown escaped: the name and the files' names may hold terminal escapes.
    PrintToStream(StandardError(), "Duplicate font names %s\n", VisibleText(fontName));
    PrintToStream(StandardError(), "\t%s %s\n", VisibleText(earlier->fileName),
                  VisibleText(fileName));
    return fail(DirectoryNoteKind::DuplicateFont,
                "the font " + fontName + " is in " + std::string(earlier->fileName) + " already");
  }
  if (!AddFontFileEntry(table, fontName.c_str(), fileName))
    return fail(DirectoryNoteKind::FileFailed, "out of memory");
  return true;
}

bool ScanFontDirectory(const std::string& directory, FontNameTable& table,
                       DirectoryBuildNotes* notes) {
  try {
    // Listing "dir/." lists the directory itself even when its name holds '*' or '?'.
    errno = 0;
    DirectoryListingPtr listing = OpenDirectoryListing(JoinDirectoryPath(directory, ".").c_str());
    if (listing == nullptr) {
      const char* why = errno != 0 ? std::strerror(errno) : "cannot list it";
      if (notes != nullptr) notes->push_back({DirectoryNoteKind::DirectoryUnlisted, {}, why});
      return false;
    }
    FilesToRead files;
    {
      auto collected = std::make_unique<BaseNameBuckets>();
      while (const DirectoryEntry* entry = NextDirectoryEntry(*listing))
        CollectFile(*collected, entry->name, notes);
      listing.reset();
      files = ListFilesToRead(*collected);
      if (notes != nullptr) NoteFormsListed(*collected, *notes);
    }
    // Room for every font at once: growing by steps would hold the old and the new
    // storage together, and a copy of every entry, just when the table is largest.
    ReserveFontNameEntries(table, files.types.size());

    // Every file is read even after one failed, so that one run names every file to mend.
    bool allRead = true;
    BufferReuse reuse;
    std::string fileName;
    size_t nameAt = 0;
    for (const FontFileType* type : files.types) {
      fileName.assign(files.names.c_str() + nameAt);
      nameAt += fileName.size() + 1;
      DirectoryBuildNote note;
      const bool processed =
          ProcessFontFile(directory, fileName, *type, table, notes != nullptr ? &note : nullptr);
      if (!processed || (notes != nullptr && !note.file.empty())) {
        if (notes != nullptr) notes->push_back(std::move(note));
        if (!processed) allRead = false;
      }
      YieldToPlatform();
    }
    return allRead;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
