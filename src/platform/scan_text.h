#pragma once
// Formatted input: a scanf-like engine over typed targets (no C varargs).
//
// White space in the format matches any run of white space (space, tab, LF, VT, FF, CR;
// never a byte from 0x80 up), none included; other characters must match the input.
// Directive: '%' [*] [width] [l | h ...] conversion (either case):
//   d o x  optional sign and digits of base 10, 8, 16      -> integer target
//   i      like d; a leading 0 means octal, 0x / 0X hexadecimal
//   e f g  a decimal floating-point number                -> float or double target
//   s      a run of non-white characters, stored with a NUL -> text target
//   [set]  the longest run of characters of the set (^ negates, ']' first belongs to it,
//          a-z ranges), stored with a NUL                   -> text target
//   c      exactly one character, white space included     -> char target
//   %      a literal '%'
// All but c, [ and % skip white space first. Integers wrap at 32 bits. s and [ count as a
// stored field as soon as they are reached, also when they match nothing. A text target
// that is too small keeps what fits (with its NUL); the rest of the field is still read.
// A target of the wrong kind for its conversion, or a missing one, ends the scan there.
// The result is the number of fields stored, or -1 when the input ended before the first.
#include <locale.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "platform/text_stream.h"

// The "C" locale, for numbers that must read the same whatever the user's locale.
locale_t CLocale();

enum class ScanArgKind : uint8_t { None, Integer, Float, Double, Character, Buffer, String };

// A char buffer of a given size, for targets not known as arrays.
struct ScanBuffer {
  char* data;
  size_t size;
};

struct ScanArg {
  ScanArgKind kind = ScanArgKind::None;
  void* target = nullptr;
  size_t size = 0;                                               // Buffer: bytes including the NUL
  void (*storeInteger)(void* target, uint32_t value) = nullptr;  // Integer: converts to the type
};

namespace scan_detail {
template <class>
inline constexpr bool UnsupportedType = false;

template <class T>
void StoreInteger(void* target, uint32_t value) {
  if constexpr (std::is_signed_v<T>) {
    *static_cast<T*>(target) = static_cast<T>(static_cast<int32_t>(value));
  } else {
    *static_cast<T*>(target) = static_cast<T>(value);
  }
}
}  // namespace scan_detail

// Targets: pointers to integers other than char and bool (d i o x), float* or double*
// (e f g), char* (c), char arrays, std::string* or ScanBuffer (s [ and c).
template <class T>
ScanArg MakeScanArg(T&& value) {
  using U = std::remove_cvref_t<T>;
  ScanArg arg;
  if constexpr (std::is_array_v<std::remove_reference_t<T>>) {
    using Element = std::remove_extent_t<std::remove_reference_t<T>>;
    static_assert(std::is_same_v<Element, char>, "text targets are char arrays");
    arg.kind = ScanArgKind::Buffer;
    arg.target = value;
    arg.size = std::extent_v<std::remove_reference_t<T>>;
  } else if constexpr (std::is_same_v<U, ScanBuffer>) {
    arg.kind = value.data != nullptr && value.size > 0 ? ScanArgKind::Buffer : ScanArgKind::None;
    arg.target = value.data;
    arg.size = value.size;
  } else if constexpr (std::is_same_v<U, char*>) {
    arg.kind = value != nullptr ? ScanArgKind::Character : ScanArgKind::None;
    arg.target = value;
  } else if constexpr (std::is_same_v<U, std::string*>) {
    arg.kind = value != nullptr ? ScanArgKind::String : ScanArgKind::None;
    arg.target = value;
  } else if constexpr (std::is_same_v<U, float*> || std::is_same_v<U, double*>) {
    arg.kind = value == nullptr            ? ScanArgKind::None
               : std::is_same_v<U, float*> ? ScanArgKind::Float
                                           : ScanArgKind::Double;
    arg.target = value;
  } else if constexpr (std::is_pointer_v<U> && std::is_integral_v<std::remove_pointer_t<U>> &&
                       !std::is_const_v<std::remove_pointer_t<U>> &&
                       !std::is_same_v<std::remove_pointer_t<U>, bool>) {
    arg.kind = value != nullptr ? ScanArgKind::Integer : ScanArgKind::None;
    arg.target = value;
    arg.storeInteger = scan_detail::StoreInteger<std::remove_pointer_t<U>>;
  } else {
    static_assert(scan_detail::UnsupportedType<U>, "no scan target of this type");
  }
  return arg;
}

int ScanStreamArgs(TextStream& stream, const char* format, std::span<const ScanArg> args);
// text ends at its NUL.
int ScanStringArgs(const char* text, const char* format, std::span<const ScanArg> args);

// -1 also when the stream is not readable. The character that stopped the scan is left
// to be read next.
template <class... Args>
int ScanStream(TextStream& stream, const char* format, Args&&... args) {
  const ScanArg list[] = {MakeScanArg(std::forward<Args>(args))..., ScanArg{}};
  return ScanStreamArgs(stream, format, std::span<const ScanArg>(list, sizeof...(Args)));
}

template <class... Args>
int ScanString(const char* text, const char* format, Args&&... args) {
  const ScanArg list[] = {MakeScanArg(std::forward<Args>(args))..., ScanArg{}};
  return ScanStringArgs(text, format, std::span<const ScanArg>(list, sizeof...(Args)));
}
