#include "font/glyph_image_store.h"

#include <new>

namespace {

// Blocks grow from 64 KiB to 4 MiB: small fonts stay small, and the pages of a block's
// unused end are never touched.
constexpr size_t FirstBlockBytes = size_t{64} << 10;
constexpr size_t LargestBlockBytes = size_t{4} << 20;

uint8_t* NewBlock(GlyphImageStore& store, size_t bytes) {
  if (store.blocks.size() == store.blocks.capacity()) {
    try {
      store.blocks.reserve(store.blocks.size() * 2 + 8);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  uint8_t* block = new (std::nothrow) uint8_t[bytes];
  if (block != nullptr) store.blocks.emplace_back(block);
  return block;
}

}  // namespace

uint8_t* AllocateGlyphImageBlock(GlyphImageStore& store, size_t bytes) {
  if (store.nextBlockBytes == 0) store.nextBlockBytes = FirstBlockBytes;
  // An image larger than a quarter block gets a block of its own; the current one stays open.
  if (bytes > store.nextBlockBytes / 4) return NewBlock(store, bytes);
  uint8_t* block = NewBlock(store, store.nextBlockBytes);
  if (block == nullptr) return nullptr;
  store.next = block + bytes;
  store.left = store.nextBlockBytes - bytes;
  if (store.nextBlockBytes < LargestBlockBytes) store.nextBlockBytes *= 2;
  return block;
}

bool ReserveGlyphImages(GlyphImageStore& store, size_t bytes) {
  if (bytes <= store.left) return true;
  if (!store.reserved.empty()) return false;  // one such block per store
  try {
    store.reserved.resize(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Below a huge page the block is small pages: taken in at once, before the images fill it.
  PrefaultForWriting(store.reserved.data(), bytes);
  store.next = store.reserved.data();
  store.left = bytes;
  return true;
}

void ReleaseGlyphImages(GlyphImageStore& store) { store = GlyphImageStore{}; }
