#include "fontdir/text_arena.h"

#include <cstring>

namespace {

constexpr size_t BlockBytes = 32 * 1024;

}  // namespace

std::string_view KeepText(TextArena& arena, std::string_view text) {
  const size_t room = text.size() + 1;
  char* at;
  if (room > BlockBytes / 4) {
    // A long text has a block of its own, and the ordinary block keeps its free room.
    arena.blocks.reserve(arena.blocks.size() + 1);
    arena.blocks.push_back(std::make_unique_for_overwrite<char[]>(room));
    at = arena.blocks.back().get();
  } else {
    if (room > arena.left) {
      arena.blocks.reserve(arena.blocks.size() + 1);
      arena.blocks.push_back(std::make_unique_for_overwrite<char[]>(BlockBytes));
      arena.next = arena.blocks.back().get();
      arena.left = BlockBytes;
    }
    at = arena.next;
    arena.next += room;
    arena.left -= room;
  }
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  return {at, text.size()};
}
