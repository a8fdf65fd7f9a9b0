#include "bdf/bdf_scan.h"

#include <stdlib.h>

#include <cerrno>
#include <cfloat>
#include <limits>
#include <string>

#include "platform/scan_text.h"

bool ScanBdfFloat(BdfCursor& c, float& value) {
  SkipBdfWhiteSpace(c);
  const char* p = c.p;
  const char* const end = c.end;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* number = p;  // the sign is handled below
  // Decimal magnitude of the first significant digit, to tell overflow from underflow.
  int64_t magnitude = 0;
  bool significant = false;
  int digits = 0;
  for (; p < end && IsBdfDigit(*p); ++p, ++digits) {
    if (*p != '0') significant = true;
    if (significant) ++magnitude;
  }
  if (p < end && *p == '.') {
    ++p;
    for (; p < end && IsBdfDigit(*p); ++p, ++digits) {
      if (significant) continue;
      if (*p != '0')
        significant = true;
      else
        --magnitude;
    }
  }
  if (digits == 0) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool expNegative = false;
    if (q < end && (*q == '-' || *q == '+')) expNegative = *q++ == '-';
    if (q < end && IsBdfDigit(*q)) {
      int64_t exponent = 0;
      for (; q < end && IsBdfDigit(*q); ++q) {
        if (exponent < 1000000) exponent = exponent * 10 + (*q - '0');
      }
      magnitude += expNegative ? -exponent : exponent;
      p = q;
    }
  }
  // strtof in the C locale, on a terminated copy: from_chars for floating point would
  // bring the maths library into the programs for its rounding-mode calls.
  const size_t length = static_cast<size_t>(p - number);
  char shortText[64];
  std::string longText;
  const char* text = shortText;
  if (length < sizeof shortText) {
    std::memcpy(shortText, number, length);
    shortText[length] = '\0';
  } else {
    longText.assign(number, length);
    text = longText.c_str();
  }
  char* stop = nullptr;
  errno = 0;
  float parsed = strtof_l(text, &stop, CLocale());
  if (stop != text + length) return false;
  // Out of range when rounded to zero or past the largest float; tiny values are kept.
  if (errno == ERANGE && (parsed == 0.0f || parsed > FLT_MAX || parsed < -FLT_MAX)) {
    parsed = (significant && magnitude > 0) ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  value = negative ? -parsed : parsed;
  c.p = p;
  return true;
}
