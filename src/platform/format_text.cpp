/*
 * Expands a printf-like format into a TextStream from a list of typed arguments. FormatText walks
 * the format once, builds each conversion's text in a local work area or takes it from the
 * argument, applies precision and padding, and sends it through Output, which counts the
 * characters. FormatToBuffer runs the same code over a caller's buffer, and FormatAsString uses
 * the returned count to size its string.
 */
#include "platform/format_text.h"

#include <climits>

namespace {

constexpr int WorkAreaSize = 512;
constexpr int64_t WidthLimit = INT_MAX;

struct Output {
  TextStream& target;
  // Kept in 64 bits, since a few wide paddings can pass the int range; FormatText clamps it on
  // return.
  int64_t count = 0;

  void Put(char c) {
    TextStreamPutCharacter(target, static_cast<unsigned char>(c));
    ++count;
  }
  void Put(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) Put(text[i]);
  }
  void Repeat(char c, int64_t n) {
    for (int64_t i = 0; i < n; ++i) Put(c);
  }
};

struct ArgCursor {
  std::span<const FormatArg> args;
  size_t index = 0;
  const FormatArg* Take() { return index < args.size() ? &args[index++] : nullptr; }
};

// Digits of value in base, into the end of work; returns the first digit.
char* Digits(uint32_t value, unsigned base, bool capitals, char* end) {
  const char* digits = capitals ? "0123456789ABCDEF" : "0123456789abcdef";
  char* p = end;
  // Runs at least once, so that 0 comes out as one digit and not as empty text.
  do {
    *--p = digits[value % base];
    value /= base;
  } while (value != 0);
  return p;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits of a width or precision, saturating so no value overflows.
int64_t ReadCount(const char*& p) {
  int64_t n = 0;
  while (IsDigit(*p)) {
    n = n * 10 + (*p++ - '0');
    // Clamped after each digit: INT_MAX * 10 + 9 still fits in 64 bits, however many digits
    // follow.
    if (n > WidthLimit) n = WidthLimit;
  }
  return n;
}

int64_t StarValue(ArgCursor& cursor) {
  const FormatArg* arg = cursor.Take();
  // A missing or non-integer argument counts as 0: no padding when used as a width, empty text
  // when used as a precision.
  if (arg == nullptr || arg->kind != FormatArgKind::Integer) return 0;
  return static_cast<int32_t>(arg->integer);
}

}  // namespace

int FormatText(TextStream& target, const char* format, std::span<const FormatArg> args) {
  Output out{target};
  ArgCursor cursor{args};
  const char* p = format != nullptr ? format : "";
  while (*p != '\0') {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    ++p;
    bool leftAlign = false;
    char pad = ' ';
    if (*p == '-') {
      leftAlign = true;
      ++p;
    }
    if (*p == '0') {
      pad = '0';
      ++p;
    }
    int64_t width = 0;
    if (*p == '*') {
      ++p;
      width = StarValue(cursor);
      if (width < 0) {
        // A star width of -5 means 5, left aligned. In 64 bits even INT_MIN can be negated.
        width = -width;
        leftAlign = true;
      }
    } else {
      width = ReadCount(p);
    }
    int64_t precision = -1;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        ++p;
        precision = StarValue(cursor);  // a negative one means none
      } else {
        precision = ReadCount(p);
      }
    }
    if (*p == 'l') ++p;
    char conversion = *p;
    if (conversion == '\0') break;
    ++p;

    char work[WorkAreaSize];
    char* workEnd = work + sizeof work;
    const char* text = nullptr;
    size_t length = 0;
    switch (conversion) {
      case 'd':
      case 'u':
      case 'o':
      case 'x':
      case 'X':
      case 'c': {
        const FormatArg* arg = cursor.Take();
        // A missing or mismatched argument gives no output, not even padding. A mismatched one is
        // used up all the same, so later conversions keep their own arguments.
        if (arg == nullptr || arg->kind != FormatArgKind::Integer) continue;
        char* first;
        if (conversion == 'c') {
          first = workEnd - 1;
          *first = static_cast<char>(arg->integer);
        } else if (conversion == 'd') {
          int32_t value = static_cast<int32_t>(arg->integer);
          // Unsigned subtraction gives the magnitude of INT_MIN, 2147483648, without signed
          // overflow.
          uint32_t magnitude = value < 0 ? 0u - arg->integer : arg->integer;
          first = Digits(magnitude, 10, false, workEnd);
          if (value < 0) *--first = '-';
        } else {
          unsigned base = conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
          first = Digits(arg->integer, base, conversion == 'X', workEnd);
        }
        text = first;
        length = static_cast<size_t>(workEnd - first);
        break;
      }
      case 's': {
        const FormatArg* arg = cursor.Take();
        if (arg == nullptr || arg->kind != FormatArgKind::Text) continue;
        text = arg->text;
        length = arg->length;
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G':
        // Taking the argument keeps later conversions in step. The length stays 0, so only padding
        // comes out: %8.3f gives eight spaces.
        cursor.Take();  // the value itself is never shown
        break;
      default:
        // So %% gives one percent sign, and an unknown letter stands for itself, without padding.
        out.Put(conversion);
        continue;
    }
    // The cut applies to whatever text was made: %.3s of "glyph" gives "gly". A negative precision
    // cuts nothing.
    if (precision >= 0 && static_cast<uint64_t>(precision) < length)
      length = static_cast<size_t>(precision);
    int64_t fill = width - static_cast<int64_t>(length);
    if (fill <= 0) {
      out.Put(text, length);
    } else if (leftAlign) {
      out.Put(text, length);
      out.Repeat(pad, fill);
    } else if (pad == '0' && length > 0 && text[0] == '-') {
      // The sign goes before the zeros: -42 under %06d has length 3 and fill 3, and comes out as
      // -00042.
      out.Put('-');
      out.Repeat('0', fill);
      out.Put(text + 1, length - 1);
    } else {
      out.Repeat(pad, fill);
      out.Put(text, length);
    }
  }
  if (target.kind == TextKindDiagnostic) FlushDiagnostics(target);
  return out.count > INT_MAX ? INT_MAX : static_cast<int>(out.count);
}

int FormatToBuffer(char* buffer, size_t size, const char* format, std::span<const FormatArg> args) {
  TextStream target;
  target.flags = TextStringTarget;
  char none = '\0';
  if (buffer == nullptr || size == 0) {
    // Without a buffer, this one char takes the closing NUL, and the call still returns the count.
    target.start = target.next = target.limit = target.end = &none;
  } else {
    target.start = target.next = target.limit = buffer;
    target.end = buffer + (size - 1);  // room for the NUL
  }
  int count = FormatText(target, format, args);
  *target.next = '\0';
  return count;
}

std::string FormatAsString(const char* format, std::span<const FormatArg> args) {
  char small[256];
  int count = FormatToBuffer(small, sizeof small, format, args);
  // A count of 255 still leaves room for the NUL in small. From 256 on, the text is formatted
  // again into count + 1 chars, and the resize then drops the NUL's place.
  if (static_cast<size_t>(count) < sizeof small)
    return std::string(small, static_cast<size_t>(count));
  std::string text(static_cast<size_t>(count) + 1, '\0');
  FormatToBuffer(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(count));
  return text;
}
