#pragma once
// Hexadecimal digits of BDF bitmap rows and ATTRIBUTES values.
#include <array>
#include <cstdint>

// Digit values 0..15; 16 marks a character that is no hexadecimal digit.
inline constexpr std::array<uint8_t, 256> BdfHexDigitValues = [] {
  std::array<uint8_t, 256> table{};
  for (auto& v : table) v = 16;
  for (size_t c = '0'; c <= '9'; ++c) table[c] = static_cast<uint8_t>(c - '0');
  for (size_t c = 'A'; c <= 'F'; ++c) table[c] = static_cast<uint8_t>(c - 'A' + 10);
  for (size_t c = 'a'; c <= 'f'; ++c) table[c] = static_cast<uint8_t>(c - 'a' + 10);
  return table;
}();

inline uint8_t BdfHexDigit(char c) { return BdfHexDigitValues[static_cast<uint8_t>(c)]; }

// One byte from two characters; a character that is no hexadecimal digit is skipped, so
// "1G" and "G1" both give 0x01.
inline uint8_t ParseHexByte(char first, char second) {
  const uint8_t a = BdfHexDigit(first), b = BdfHexDigit(second);
  if ((a | b) < 16) return static_cast<uint8_t>(a << 4 | b);
  unsigned v = 0;
  if (a < 16) v = a;
  if (b < 16) v = v << 4 | b;
  return static_cast<uint8_t>(v);
}
