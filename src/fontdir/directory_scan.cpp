#include "fontdir/directory_scan.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "font/atom_table.h"
#include "fontdir/directory_path.h"
#include "platform/directory.h"
#include "platform/format_text.h"
#include "platform/platform_services.h"

namespace {

struct BaseNameNode {
  std::string baseName;      // lower-cased, without the suffix
  const FontFileType* type;  // the most preferred type seen so far
  std::string fileName;      // the real name of the file of that type
};

using BaseNameBucketArray = std::array<std::vector<BaseNameNode>, BaseNameBuckets>;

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

void CollectFile(BaseNameBucketArray& buckets, const std::string& name) {
  if (!FitsOnFontsDirLine(name)) return;
  // Only recognition and the base names go by the lower-cased name; the file keeps its own.
  const std::string lower = LowerAscii(name);
  const FontFileType* type = FindFontFileType(lower);
  if (type == nullptr) return;
  std::string_view baseName(lower);
  baseName.remove_suffix(static_cast<size_t>(type->suffixLength));
  std::vector<BaseNameNode>& bucket = buckets[static_cast<size_t>(HashBaseName(baseName))];
  for (BaseNameNode& node : bucket) {
    if (node.baseName != baseName) continue;
    // On equal preference the form listed first stays.
    if (node.type->preference > type->preference) {
      node.type = type;
      node.fileName = name;
    }
    return;
  }
  bucket.push_back(BaseNameNode{std::string(baseName), type, name});
}

std::string FontNameText(Atom atom) {
  const char* text = AtomName(atom);
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

int HashBaseName(std::string_view baseName) {
  // Only the low ten bits count: a byte from 0x80 up is negative, so it sets bits 8 and 9.
  uint32_t h = 0;
  for (char c : baseName) {
    const auto b = static_cast<unsigned char>(c);
    h = ((h << 1) ^ (b < 0x80 ? b : b | 0x300u)) & (BaseNameBuckets - 1);
  }
  return static_cast<int>(h);
}

bool GetFontName(const std::string& path, const FontFileType& type, std::string& fontName,
                 bool* notRegular) {
  FontInfo info;
  if (ReadFontInformationOfType(info, path.c_str(), type, notRegular) != StatusSuccess) return false;
  const size_t count = std::min({static_cast<size_t>(std::max(info.propertyCount, 0)),
                                 info.properties.size(), info.propertyIsString.size()});
  for (size_t i = 0; i < count; ++i) {
    if (FontNameText(info.properties[i].nameAtom) != "FONT" || info.propertyIsString[i] == 0) continue;
    std::string name = FontNameText(static_cast<Atom>(info.properties[i].value));
    if (name.empty() || name.size() > MaxFontNameLength || name.find('\n') != std::string::npos) {
      return false;
    }
    fontName = std::move(name);
    return true;
  }
  return false;
}

bool ProcessFontFile(const std::string& directory, const std::string& fileName,
                     const FontFileType& type, FontNameTable& table) {
  std::string fontName;
  const std::string path = JoinDirectoryPath(directory, fileName);
  bool notRegular = false;
  if (!GetFontName(path, type, fontName, &notRegular)) {
    if (!notRegular) return false;
    PrintToStream(StandardError(), "%s: not a regular file, skipped\n", path);
    return true;
  }
  CopyLowerLatin1(fontName.data(), fontName.data(), fontName.size());
  // A stored name is never a pattern: matching each new name with '*' in it against every
  // earlier one made the scan quadratic, and a pattern is no duplicate of what it matches.
  if (const FontNameEntry* earlier = FindFontNameExactly(table, fontName)) {
    PrintToStream(StandardError(), "Duplicate font names %s\n", fontName);
    PrintToStream(StandardError(), "\t%s %s\n", earlier->fileName, fileName);
    return false;
  }
  return AddFontFileEntry(table, fontName.c_str(), fileName);
}

bool ScanFontDirectory(const std::string& directory, FontNameTable& table) {
  try {
    // Listing "dir/." lists the directory itself even when its name holds '*' or '?'.
    DirectoryListingPtr listing = OpenDirectoryListing(JoinDirectoryPath(directory, ".").c_str());
    if (listing == nullptr) return false;
    auto buckets = std::make_unique<BaseNameBucketArray>();
    while (const DirectoryEntry* entry = NextDirectoryEntry(*listing)) CollectFile(*buckets, entry->name);
    listing.reset();

    // Once a file has failed no other is read.
    for (const std::vector<BaseNameNode>& bucket : *buckets) {
      for (const BaseNameNode& node : bucket) {
        if (!ProcessFontFile(directory, node.fileName, *node.type, table)) return false;
        YieldToPlatform();
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
