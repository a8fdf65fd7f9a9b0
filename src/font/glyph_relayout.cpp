#include "font/glyph_relayout.h"

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "font/glyph_transforms.h"

namespace {

// Where the byte that plain left-to-right order puts at index i is stored: bytes are
// reversed within each whole scan-unit group of the image when bit and byte order differ;
// the bytes of a last, shorter group stay in place.
struct UnitOrder {
  int64_t unit = 1;      // 1 when nothing is reordered
  int64_t wholeEnd = 0;  // end of the last whole group
};

UnitOrder UnitOrderOf(const GlyphFormat& format, int64_t imageBytes) {
  UnitOrder order;
  if (format.bitOrder != format.byteOrder && (format.scanUnit == 2 || format.scanUnit == 4)) {
    order.unit = format.scanUnit;
    order.wholeEnd = imageBytes - imageBytes % order.unit;
  }
  return order;
}

inline int64_t StoredIndex(const UnitOrder& order, int64_t i) {
  if (order.unit == 1 || i >= order.wholeEnd) return i;
  const int64_t within = i % order.unit;
  return i - within + (order.unit - 1 - within);
}

// Rows of D data bytes into rows of T bytes (T a whole pad's multiple, at most 8): each
// row goes through a register-sized scratch of constant size, so the copy, the trim and
// the zeroed pad are a few moves, not calls.
// The bits of each byte of a word in the other order.
inline uint64_t ReverseBitsInBytes(uint64_t x) {
  x = ((x >> 1) & 0x5555555555555555u) | ((x & 0x5555555555555555u) << 1);
  x = ((x >> 2) & 0x3333333333333333u) | ((x & 0x3333333333333333u) << 2);
  return ((x >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((x & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

template <bool Reverse, size_t D, size_t T>
void CopyShortRows(const uint8_t* in, size_t fromRow, uint8_t* out, int64_t rows,
                   uint8_t lastMask) {
  // Rows back to back on both sides (source rows as long as the target's) go eight bytes
  // at a time, the trim and the pad one mask repeated over the word; the rows of a last,
  // shorter word go on below.
  if constexpr (8 % T == 0) {
    if (fromRow == T && rows * static_cast<int64_t>(T) >= 8) {
      uint8_t maskBytes[8];
      for (size_t i = 0; i < 8; ++i) {
        const size_t at = i % T;
        maskBytes[i] = at + 1 < D ? 0xFF : at + 1 == D ? lastMask : 0;
      }
      uint64_t mask;
      std::memcpy(&mask, maskBytes, 8);
      const int64_t words = rows * static_cast<int64_t>(T) / 8;
      for (int64_t w = 0; w < words; ++w, in += 8, out += 8) {
        uint64_t v;
        std::memcpy(&v, in, 8);
        if constexpr (Reverse) v = ReverseBitsInBytes(v);
        v &= mask;
        std::memcpy(out, &v, 8);
      }
      rows -= words * 8 / static_cast<int64_t>(T);
    }
  }
  if constexpr (Reverse) {
    for (int64_t r = 0; r < rows; ++r, in += fromRow, out += T) {
      uint8_t row[T] = {};
      for (size_t i = 0; i < D; ++i) row[i] = BitReversalTable[in[i]];
      row[D - 1] &= lastMask;
      std::memcpy(out, row, T);
    }
  } else {
    // The row as one integer, the trim and the cleared pad as one mask over it: a load, an
    // and and a store a row, whatever the byte order of the machine.
    using Word = std::conditional_t<
        (T <= 1), uint8_t,
        std::conditional_t<(T <= 2), uint16_t, std::conditional_t<(T <= 4), uint32_t, uint64_t>>>;
    uint8_t maskBytes[sizeof(Word)] = {};
    for (size_t i = 0; i + 1 < D; ++i) maskBytes[i] = 0xFF;
    maskBytes[D - 1] = lastMask;
    Word mask;
    std::memcpy(&mask, maskBytes, sizeof(Word));
#pragma GCC unroll 4
    for (int64_t r = 0; r < rows; ++r, in += fromRow, out += T) {
      Word row = 0;
      std::memcpy(&row, in, D);
      row &= mask;
      std::memcpy(out, &row, T);
    }
  }
}

// Rows wider than the scratch, bit orders alike.
void CopyLongRows(const uint8_t* in, size_t fromRow, uint8_t* out, size_t toRow, int64_t rows,
                  size_t data, uint8_t lastMask) {
  for (int64_t r = 0; r < rows; ++r, in += fromRow, out += toRow) {
    // Rows of bitmap fonts are a few bytes: a call per row would cost more than the copy.
    for (size_t i = 0; i < data; ++i) out[i] = in[i];
    out[data - 1] &= lastMask;
    for (size_t i = data; i < toRow; ++i) out[i] = 0;
  }
}

// Reverses the bytes of each whole Unit-sized group below wholeEnd.
template <typename Unit>
void ReverseUnits(uint8_t* image, int64_t wholeEnd) {
  for (int64_t i = 0; i < wholeEnd; i += static_cast<int64_t>(sizeof(Unit))) {
    Unit u;
    std::memcpy(&u, image + i, sizeof(Unit));
    if constexpr (sizeof(Unit) == 2) {
      u = __builtin_bswap16(u);
    } else {
      u = __builtin_bswap32(u);
    }
    std::memcpy(image + i, &u, sizeof(Unit));
  }
}

using ShortRowCopy = GlyphRowCopy;

constexpr size_t ShortRowBytes = 8;
constexpr size_t SourceScratchBytes = 512;

template <bool Reverse, size_t D, size_t Pad>
constexpr ShortRowCopy ShortRowCopyFor() {
  return CopyShortRows<Reverse, D, (D + Pad - 1) / Pad * Pad>;
}

// The copies by bit reversal, data bytes less one and the target's pad.
template <bool Reverse, size_t... I>
constexpr std::array<std::array<ShortRowCopy, 4>, ShortRowBytes> ShortRowCopies(
    std::index_sequence<I...>) {
  return {{{ShortRowCopyFor<Reverse, I + 1, 1>(), ShortRowCopyFor<Reverse, I + 1, 2>(),
            ShortRowCopyFor<Reverse, I + 1, 4>(), ShortRowCopyFor<Reverse, I + 1, 8>()}...}};
}

constexpr std::array<std::array<std::array<ShortRowCopy, 4>, ShortRowBytes>, 2> ShortRowCopyTable{
    ShortRowCopies<false>(std::make_index_sequence<ShortRowBytes>()),
    ShortRowCopies<true>(std::make_index_sequence<ShortRowBytes>())};

constexpr size_t PadIndex(uint8_t glyphPad) {
  return glyphPad == 1 ? 0 : glyphPad == 2 ? 1 : glyphPad == 4 ? 2 : 3;
}

}  // namespace

void RelayoutGlyphImage(const uint8_t* source, const GlyphFormat& from, uint8_t* target,
                        const GlyphFormat& to, int32_t width, int32_t rows) {
  const int64_t fromRow = PaddedRowBytes(width, from.glyphPad);
  const int64_t toRow = PaddedRowBytes(width, to.glyphPad);
  if (rows <= 0 || toRow <= 0) return;
  const int64_t dataBytes = (int64_t{width} + 7) >> 3;
  // The pixels right of the width in the last data byte, in the high-bit-first view.
  const uint8_t trim =
      (width & 7) != 0 ? static_cast<uint8_t>(0xFF << (8 - (width & 7))) : uint8_t{0xFF};
  const bool fromLow = from.bitOrder == LowBitFirst;
  const bool toLow = to.bitOrder == LowBitFirst;
  UnitOrder fromOrder = UnitOrderOf(from, fromRow * rows);
  const UnitOrder toOrder = UnitOrderOf(to, toRow * rows);
  // A small source with reordered units is put back in plain order first.
  uint8_t plain[SourceScratchBytes];
  if (fromOrder.unit != 1 && fromRow * rows <= static_cast<int64_t>(SourceScratchBytes)) {
    std::memcpy(plain, source, static_cast<size_t>(fromRow * rows));
    if (fromOrder.unit == 2) ReverseUnits<uint16_t>(plain, fromOrder.wholeEnd);
    if (fromOrder.unit == 4) ReverseUnits<uint32_t>(plain, fromOrder.wholeEnd);
    source = plain;
    fromOrder = UnitOrder{};
  }

  // A source without reordered units: each row is its data bytes, bit-reversed when the
  // bit orders differ, the last one trimmed, then zeros to the pad; every byte written
  // once. The trim is in the target's bit order. A target that reorders its units has
  // them reversed afterwards, in place, which is the same permutation of the same bytes.
  if (fromOrder.unit == 1 && dataBytes > 0 &&
      (dataBytes <= static_cast<int64_t>(ShortRowBytes) || fromLow == toLow)) {
    const uint8_t lastMask = toLow ? BitReversalTable[trim] : trim;
    if (dataBytes <= static_cast<int64_t>(ShortRowBytes)) {
      ShortRowCopyTable[fromLow != toLow][static_cast<size_t>(dataBytes - 1)]
                       [PadIndex(to.glyphPad)](source, static_cast<size_t>(fromRow), target, rows,
                                               lastMask);
    } else {
      CopyLongRows(source, static_cast<size_t>(fromRow), target, static_cast<size_t>(toRow), rows,
                   static_cast<size_t>(dataBytes), lastMask);
    }
    if (toOrder.unit == 2) ReverseUnits<uint16_t>(target, toOrder.wholeEnd);
    if (toOrder.unit == 4) ReverseUnits<uint32_t>(target, toOrder.wholeEnd);
    return;
  }
  std::memset(target, 0, static_cast<size_t>(toRow * rows));
  for (int64_t r = 0; r < rows; ++r) {
    for (int64_t i = 0; i < dataBytes; ++i) {
      uint8_t b = source[StoredIndex(fromOrder, r * fromRow + i)];
      if (fromLow) b = BitReversalTable[b];
      if (i == dataBytes - 1) b &= trim;
      if (toLow) b = BitReversalTable[b];
      target[StoredIndex(toOrder, r * toRow + i)] = b;
    }
  }
}

GlyphRelayout PlanGlyphRelayout(const GlyphFormat& from, const GlyphFormat& to) {
  GlyphRelayout plan{from,
                     to,
                     {},
                     {},
                     static_cast<uint8_t>(UnitOrderOf(to, 4).unit),
                     RowPaddingOf(from.glyphPad),
                     RowPaddingOf(to.glyphPad)};
  const bool reorders = UnitOrderOf(from, 4).unit != 1;
  for (size_t k = 0; k < 8; ++k) {
    const uint8_t trim = k != 0 ? static_cast<uint8_t>(0xFF << (8 - k)) : uint8_t{0xFF};
    plan.lastMasks[k] = to.bitOrder == LowBitFirst ? BitReversalTable[trim] : trim;
    if (!reorders) {
      plan.shortRows[k] = ShortRowCopyTable[from.bitOrder != to.bitOrder][k][PadIndex(to.glyphPad)];
    }
  }
  return plan;
}

void ReverseGlyphUnits(uint8_t* image, int64_t imageBytes, uint8_t unit) {
  const int64_t wholeEnd = imageBytes - imageBytes % unit;
  if (unit == 2) ReverseUnits<uint16_t>(image, wholeEnd);
  if (unit == 4) ReverseUnits<uint32_t>(image, wholeEnd);
}
