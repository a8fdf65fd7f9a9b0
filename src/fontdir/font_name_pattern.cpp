#include "fontdir/font_name_table.h"

bool MatchFontNamePattern(const char* p, int pd, const char* s, int sd) {
  if (sd < pd) return false;
  for (;;) {
    const char c = *p++;
    switch (c) {
      case '\0':
        return *s == '\0';
      case '*': {
        const char n = *p++;  // taken literally, even a second '*' or a '?'
        if (n == '\0') return true;
        if (n == '-') {
          // Each dash of the name may be the one the pattern's dash stands for.
          for (;;) {
            const char a = *s++;
            if (a == '\0') return false;
            if (a != '-') continue;
            --sd;
            if (MatchFontNamePattern(p, pd - 1, s, sd)) return true;
            if (sd == pd - 1) return false;  // no dash to spare any more
          }
        }
        for (;;) {
          const char a = *s++;
          if (a == n && MatchFontNamePattern(p, pd, s, sd)) return true;
          if (a == '\0') return false;
          if (a == '-') {
            if (sd < pd) return false;
            --sd;
          }
        }
      }
      case '?': {
        const char a = *s++;
        if (a == '\0') return false;
        if (a == '-') --sd;
        break;
      }
      case '-':
        if (*s != '-') return false;
        ++s;
        --sd;
        --pd;
        break;
      default:
        if (*s != c) return false;
        ++s;
        break;
    }
  }
}
