#include "bdf/bdf_scan.h"

#include <charconv>
#include <limits>

bool ScanBdfFloat(BdfCursor& c, float& value) {
  SkipBdfWhiteSpace(c);
  const char* p = c.p;
  const char* const end = c.end;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* number = p;  // from_chars takes no '+'; a '-' is handled below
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
  float parsed = 0.0f;
  const auto result = std::from_chars(number, p, parsed, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    parsed = (significant && magnitude > 0) ? std::numeric_limits<float>::infinity() : 0.0f;
  } else if (result.ec != std::errc() || result.ptr != p) {
    return false;
  }
  value = negative ? -parsed : parsed;
  c.p = p;
  return true;
}
