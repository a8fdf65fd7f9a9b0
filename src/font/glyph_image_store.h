#pragma once
// The memory of a font's glyph images: large blocks handed out front to back and freed
// only with the font, so that 57,000 small images take a few allocations, not one each,
// and lie in glyph order, as a PCF file stores them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/large_buffer.h"

struct GlyphImageStore {
  std::vector<std::unique_ptr<uint8_t[]>> blocks;
  ByteBuffer reserved;      // a block sized to what it is to hold
  uint8_t* next = nullptr;  // free space of the last block
  size_t left = 0;
  size_t nextBlockBytes = 0;  // 0 until the first block
};

// The slow way of AllocateGlyphImage: a new block.
uint8_t* AllocateGlyphImageBlock(GlyphImageStore& store, size_t bytes);

// Room for an image of bytes (more than 0), its contents undefined; null when memory ran
// out. It stays valid until the store is released.
inline uint8_t* AllocateGlyphImage(GlyphImageStore& store, size_t bytes) {
  if (bytes > store.left) return AllocateGlyphImageBlock(store, bytes);
  uint8_t* image = store.next;
  store.next += bytes;
  store.left -= bytes;
  return image;
}

// Makes room for images of bytes in all in one block, so that the next images up to that
// total take no further memory: for a reader that knows what the images will take. False
// when memory ran out, or when the store already has such a block.
bool ReserveGlyphImages(GlyphImageStore& store, size_t bytes);

// Frees every image at once.
void ReleaseGlyphImages(GlyphImageStore& store);
