/*
 * Runs a scanf-style format over a stream or a string through one template, Scan, which needs only
 * a source with Get and Unget. One character of lookahead, c, is held outside the source: the
 * number readers take it by reference and leave in it the first character they did not use. A
 * converting directive picks its target, checks the target's kind, reads, and then claims the
 * field. Every way out of Scan hands the lookahead back, so a later read of the stream starts at
 * the character that stopped the scan.
 */
#include "platform/scan_text.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr int64_t Unlimited = INT64_MAX;
// Room for a number's text with its NUL: a floating-point field ends after 511 characters even
// when its width allows more.
constexpr size_t NumberAreaSize = 512;

// Fixed classes: no locale makes a byte from 0x80 up white space or a digit.
inline bool IsSpace(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

inline unsigned DigitValue(int c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  // Above every base in use, so any other character, the -1 of ended input included, ends a run of
  // digits.
  return 99;
}

inline char LowerLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct StreamSource {
  TextStream& stream;
  int Get() { return TextStreamGetCharacter(stream); }
  void Unget(int c) { TextStreamUngetCharacter(stream, c); }
};

// Get does not step past the NUL, so ungetting -1 must leave p alone, or the last character would
// be read again.
struct StringSource {
  const unsigned char* p;
  int Get() { return *p != 0 ? *p++ : -1; }
  void Unget(int c) {
    if (c >= 0) --p;
  }
};

// Collects the characters of an s, [ or c field into its target, bounded by its size.
struct TextSink {
  const ScanArg* target;  // null when the field is not stored
  size_t used = 0;

  void Start() {
    if (target != nullptr && target->kind == ScanArgKind::String)
      static_cast<std::string*>(target->target)->clear();
  }
  void Add(int c) {
    if (target == nullptr) return;
    char ch = static_cast<char>(c);
    switch (target->kind) {
      case ScanArgKind::Buffer:
        // One byte stays free for Finish: a size of 4 keeps three characters and drops the rest.
        // The size must be at least 1, since Finish writes its NUL regardless.
        if (used + 1 < target->size) static_cast<char*>(target->target)[used++] = ch;
        break;
      case ScanArgKind::String:
        static_cast<std::string*>(target->target)->push_back(ch);
        break;
      default:
        break;
    }
  }
  void Finish() {
    if (target != nullptr && target->kind == ScanArgKind::Buffer)
      static_cast<char*>(target->target)[used] = '\0';
  }
};

// A suppressed field has no target and passes as text.
bool IsTextTarget(const ScanArg* arg) {
  return arg == nullptr || arg->kind == ScanArgKind::Buffer || arg->kind == ScanArgKind::String;
}

// Optional sign and digits; base 0 reads a C-style prefix. Wraps at 32 bits.
template <class Source>
bool ReadInteger(Source& in, int& c, unsigned base, int64_t width, uint32_t& value) {
  // Sign and prefix count towards the width, and what was taken is not given back: a lone '-' is
  // consumed although the result is false.
  int64_t used = 0;
  bool negative = false;
  bool digits = false;
  value = 0;
  if ((c == '+' || c == '-') && used < width) {
    negative = c == '-';
    c = in.Get();
    ++used;
  }
  if (base == 0) {
    base = 10;
    // The 0 is already a digit, so "0", or "0x" with nothing after it, reads as 0. "0x1F" goes on
    // in base 16: 1 * 16 + 15 = 31. A caller's fixed base 16 takes no prefix, so there the same
    // text gives 0 and stops at the x.
    if (c == '0' && used < width) {
      digits = true;
      base = 8;
      c = in.Get();
      ++used;
      if ((c == 'x' || c == 'X') && used < width) {
        base = 16;
        c = in.Get();
        ++used;
      }
    }
  }
  while (used < width) {
    unsigned d = DigitValue(c);
    if (d >= base) break;
    value = value * base + d;
    digits = true;
    c = in.Get();
    ++used;
  }
  // Unsigned negation wraps: 1 becomes 0xFFFFFFFF, which a signed 32-bit target stores as -1.
  if (negative) value = 0u - value;
  return digits;
}

// Sign, digits, point, digits, exponent: the text a decimal floating-point number can have.
template <class Source>
bool ReadFloating(Source& in, int& c, int64_t width, const ScanArg* target) {
  char number[NumberAreaSize];
  size_t n = 0;
  int64_t used = 0;
  auto take = [&]() {
    number[n++] = static_cast<char>(c);
    c = in.Get();
    ++used;
  };
  // Tested before each take, which itself checks nothing: it keeps the field within its width and
  // a byte free for the NUL.
  auto room = [&]() { return used < width && n + 1 < sizeof number; };
  bool digits = false;
  if ((c == '+' || c == '-') && room()) take();
  while (room() && c >= '0' && c <= '9') {
    take();
    digits = true;
  }
  if (c == '.' && room()) {
    take();
    while (room() && c >= '0' && c <= '9') {
      take();
      digits = true;
    }
  }
  if (!digits) return false;
  // An exponent without digits stays consumed: "2e+" stores 2, and the next read starts after the
  // '+'.
  if ((c == 'e' || c == 'E') && room()) {
    take();
    if ((c == '+' || c == '-') && room()) take();
    while (room() && c >= '0' && c <= '9') take();
  }
  number[n] = '\0';
  if (target == nullptr) return true;
  // strtod stops before an exponent without digits, as it should.
  if (target->kind == ScanArgKind::Float) {
    *static_cast<float*>(target->target) = strtof_l(number, nullptr, CLocale());
  } else {
    *static_cast<double*>(target->target) = strtod_l(number, nullptr, CLocale());
  }
  return true;
}

// The set of a %[ directive, from just after the '['; leaves f after its ']'.
void ReadSet(const unsigned char*& f, bool (&inSet)[256]) {
  bool negate = false;
  if (*f == '^') {
    negate = true;
    ++f;
  }
  for (bool& member : inSet) member = false;
  if (*f == ']') {
    inSet[size_t{']'}] = true;
    ++f;
  }
  while (*f != '\0' && *f != ']') {
    unsigned char low = *f;
    // A '-' makes a range only between two characters: "[a-]" holds just a and '-'. A reversed
    // pair such as "z-a" adds its three characters instead of a range.
    if (f[1] == '-' && f[2] != '\0' && f[2] != ']') {
      unsigned char high = f[2];
      if (low <= high) {
        for (unsigned ch = low; ch <= high; ++ch) inSet[ch] = true;
      } else {
        inSet[low] = inSet[size_t{'-'}] = inSet[high] = true;
      }
      f += 3;
    } else {
      inSet[low] = true;
      ++f;
    }
  }
  // An unterminated set leaves f on the NUL, so Scan's loop ends after this field.
  if (*f == ']') ++f;
  if (negate) {
    for (bool& member : inSet) member = !member;
  }
}

template <class Source>
int Scan(Source& in, const char* format, std::span<const ScanArg> args) {
  int stored = 0;
  size_t nextArg = 0;
  const unsigned char* f = reinterpret_cast<const unsigned char*>(format != nullptr ? format : "");
  int c = in.Get();
  while (*f != '\0') {
    // Tested before each directive, so input that ends while any format is left, even white space,
    // returns here. Suppressed fields are not in stored: if only those were read, the result is
    // -1.
    if (c < 0) {
      in.Unget(c);
      return stored == 0 ? -1 : stored;
    }
    if (IsSpace(*f)) {
      while (IsSpace(*f)) ++f;
      while (IsSpace(c)) c = in.Get();
      continue;
    }
    if (*f != '%') {
      if (c != *f) break;
      ++f;
      c = in.Get();
      continue;
    }
    ++f;
    bool suppress = false;
    if (*f == '*') {
      suppress = true;
      ++f;
    }
    int64_t width = 0;
    while (*f >= '0' && *f <= '9') {
      width = width * 10 + (*f++ - '0');
      // Clamping after each digit keeps the next multiplication far from overflowing 64 bits.
      if (width > INT32_MAX) width = INT32_MAX;
    }
    if (width == 0) width = Unlimited;
    while (*f == 'l' || *f == 'h' || *f == 'L' || *f == 'H') ++f;
    char conversion = *f == '[' ? '[' : LowerLetter(static_cast<char>(*f));
    if (conversion == '\0') break;
    ++f;
    if (conversion == '%') {
      if (c != '%') break;
      c = in.Get();
      continue;
    }

    const ScanArg* target = nullptr;
    if (!suppress) {
      if (nextArg >= args.size()) break;
      target = &args[nextArg];
    }
    // Called only once a field has succeeded. A suppressed one uses up no argument and is not
    // counted.
    auto claim = [&]() {
      if (!suppress) {
        ++nextArg;
        ++stored;
      }
    };

    if (conversion == 'c') {
      if (target != nullptr) {
        char ch = static_cast<char>(c);
        if (target->kind == ScanArgKind::Character || target->kind == ScanArgKind::Buffer) {
          *static_cast<char*>(target->target) = ch;  // no NUL follows, as for any %c
        } else if (target->kind == ScanArgKind::String) {
          static_cast<std::string*>(target->target)->assign(1, ch);
        } else {
          break;
        }
      }
      c = in.Get();
      claim();
      continue;
    }
    if (conversion == '[') {
      bool inSet[256];
      ReadSet(f, inSet);
      if (!IsTextTarget(target)) break;
      TextSink sink{target};
      sink.Start();
      // The test for -1 must come before the lookup, which would otherwise index outside the set.
      for (int64_t used = 0; used < width && c >= 0 && inSet[c]; ++used) {
        sink.Add(c);
        c = in.Get();
      }
      sink.Finish();
      claim();
      continue;
    }

    bool integer = conversion == 'd' || conversion == 'i' || conversion == 'o' || conversion == 'x';
    bool floating = conversion == 'e' || conversion == 'f' || conversion == 'g';
    if (!integer && !floating && conversion != 's') break;
    // Checked before white space is skipped, so a target of the wrong kind leaves that white space
    // unread.
    if (target != nullptr) {
      bool fits = integer ? target->kind == ScanArgKind::Integer
                  : floating
                      ? target->kind == ScanArgKind::Float || target->kind == ScanArgKind::Double
                      : IsTextTarget(target);
      if (!fits) break;
    }
    while (IsSpace(c)) c = in.Get();
    if (conversion == 's') {
      TextSink sink{target};
      sink.Start();
      for (int64_t used = 0; used < width && c >= 0 && !IsSpace(c); ++used) {
        sink.Add(c);
        c = in.Get();
      }
      sink.Finish();
      claim();
      continue;
    }
    if (integer) {
      // Base 0, for i, makes ReadInteger work the base out from the prefix.
      unsigned base = conversion == 'd' ? 10 : conversion == 'o' ? 8 : conversion == 'x' ? 16 : 0;
      uint32_t value = 0;
      if (!ReadInteger(in, c, base, width, value)) break;
      if (target != nullptr) target->storeInteger(target->target, value);
      claim();
      continue;
    }
    if (!ReadFloating(in, c, width, target)) break;
    claim();
  }
  in.Unget(c);
  return stored;
}

}  // namespace

locale_t CLocale() {
  // Made on the first call and shared by all later ones, so a caller must not free it.
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

int ScanStreamArgs(TextStream& stream, const char* format, std::span<const ScanArg> args) {
  // Comes before Scan, which takes a character from its source at once.
  if (!(stream.flags & TextReadable)) return -1;
  StreamSource source{stream};
  return Scan(source, format, args);
}

int ScanStringArgs(const char* text, const char* format, std::span<const ScanArg> args) {
  // A null text reads as empty, which gives -1 unless the format is empty too.
  StringSource source{reinterpret_cast<const unsigned char*>(text != nullptr ? text : "")};
  return Scan(source, format, args);
}
