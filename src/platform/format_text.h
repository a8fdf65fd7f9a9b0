#pragma once
// Formatted output: a printf-like engine over typed arguments (no C varargs).
//
// Directive: '%' [-] [0] [width | *] [. precision | .*] [l] conversion
//   d signed decimal, u unsigned, o octal, x / X hexadecimal (32-bit values; wider
//   integers are cut to their low 32 bits), s string up to its NUL, c one character,
//   e E f g G a floating argument taken and dropped (only the padding is produced),
//   any other character (also '%') is produced itself, taking no argument and no padding.
// A precision cuts the text of any conversion; the width pads it with blanks or '0'
// before the text, or after it with '-'; with '0' padding a leading '-' stays in front.
// An argument of the wrong kind for its conversion (or a missing one) produces nothing.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/text_stream.h"

enum class FormatArgKind : uint8_t { Integer, Text, Floating };

struct FormatArg {
  FormatArgKind kind = FormatArgKind::Integer;
  uint32_t integer = 0;        // the value's low 32 bits
  const char* text = nullptr;  // Text: the characters (not necessarily NUL-terminated)
  size_t length = 0;           // Text: up to the first NUL or the end of the view
};

namespace format_detail {
template <class>
inline constexpr bool UnsupportedType = false;
}  // namespace format_detail

// Integers (char included) for d u o x X c and '*'; strings (const char*, std::string,
// std::string_view; null is empty) for s; floating values for e f g. Anything else does
// not compile.
template <class T>
FormatArg MakeFormatArg(const T& value) {
  using U = std::remove_cvref_t<T>;
  FormatArg arg;
  if constexpr (std::is_enum_v<U>) {
    arg.integer = static_cast<uint32_t>(static_cast<std::underlying_type_t<U>>(value));
  } else if constexpr (std::is_integral_v<U>) {
    arg.integer = static_cast<uint32_t>(value);
  } else if constexpr (std::is_floating_point_v<U>) {
    arg.kind = FormatArgKind::Floating;
  } else if constexpr (std::is_convertible_v<const U&, const char*>) {
    const char* text = value;
    arg.kind = FormatArgKind::Text;
    arg.text = text;
    arg.length = text != nullptr ? std::char_traits<char>::length(text) : 0;
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    std::string_view view = value;
    arg.kind = FormatArgKind::Text;
    arg.text = view.data();
    size_t nul = view.find('\0');
    arg.length = nul == std::string_view::npos ? view.size() : nul;
  } else {
    static_assert(format_detail::UnsupportedType<U>, "no format conversion for this argument type");
  }
  return arg;
}

// The one engine: formats into a file stream, a standard stream or a string target and
// returns the number of characters produced.
int FormatText(TextStream& target, const char* format, std::span<const FormatArg> args);

// The characters the format produces, written to buffer[0 .. size-1) and always followed
// by a NUL (when size > 0). Returns the number of characters the format produced, which
// is size or more when the text was cut short.
int FormatToBuffer(char* buffer, size_t size, const char* format, std::span<const FormatArg> args);

template <class... Args>
int PrintToStream(TextStream& stream, const char* format, const Args&... args) {
  const FormatArg list[] = {MakeFormatArg(args)..., FormatArg{}};
  return FormatText(stream, format, std::span<const FormatArg>(list, sizeof...(Args)));
}

// Formats to standard output.
template <class... Args>
int PrintDiagnostic(const char* format, const Args&... args) {
  return PrintToStream(StandardOutput(), format, args...);
}

template <class... Args>
int FormatToString(char* buffer, size_t size, const char* format, const Args&... args) {
  const FormatArg list[] = {MakeFormatArg(args)..., FormatArg{}};
  return FormatToBuffer(buffer, size, format, std::span<const FormatArg>(list, sizeof...(Args)));
}

template <size_t N, class... Args>
int FormatToString(char (&buffer)[N], const char* format, const Args&... args) {
  return FormatToString(buffer, N, format, args...);
}

// The whole text as a string.
std::string FormatAsString(const char* format, std::span<const FormatArg> args);
template <class... Args>
std::string FormatAsString(const char* format, const Args&... args) {
  const FormatArg list[] = {MakeFormatArg(args)..., FormatArg{}};
  return FormatAsString(format, std::span<const FormatArg>(list, sizeof...(Args)));
}
