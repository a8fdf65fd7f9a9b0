#pragma once
// Texts kept for the life of a table, packed into large blocks instead of one allocation
// each: a copy never moves, so views of it stay valid while the arena lives.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

struct TextArena {
  std::vector<std::unique_ptr<char[]>> blocks;
  char* next = nullptr;  // free room of the last ordinary block
  size_t left = 0;
};

// A copy of text followed by a NUL. Allocation failure comes out as std::bad_alloc.
std::string_view KeepText(TextArena& arena, std::string_view text);
