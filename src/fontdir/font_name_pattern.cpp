#include <cstring>
#include <vector>

#include "fontdir/font_name_table.h"

// The rule reads as a backtracking walk: a '*' tries every place in the name where the
// rest of the pattern may start. Walked that way, a pattern of many '*' against a long
// name takes exponential time, so the match is worked out over the pattern's pieces from
// the last to the first, one row of name positions each: "the rest of the pattern from
// this piece matches the rest of the name from this position". The dash counts at a place
// depend on that place only (the counts given less the dashes passed), so they do not
// enlarge the table.
bool MatchFontNamePattern(const char* p, int pd, const char* s, int sd) {
  if (sd < pd) return false;
  const size_t m = std::strlen(s);
  // The pieces: a '*' with the character it is bound to (taken literally, even a second
  // '*' or a '?'), or a single character.
  struct Piece {
    char c;
    char bound;      // after a '*': its character; '\0' for a '*' that ends the pattern
    int dashesLeft;  // pd at the piece
  };
  // Kept between calls: a lookup matches one pattern against every entry of a table.
  static thread_local std::vector<Piece> pieces;
  static thread_local std::vector<int> sdAt;
  static thread_local std::vector<char> next, enter, cur;
  pieces.clear();
  for (const char* q = p; *q != '\0';) {
    Piece piece{*q, '\0', pd};
    if (*q == '*') {
      piece.bound = q[1];
      if (q[1] == '-') --pd;
      q += q[1] == '\0' ? 1 : 2;
    } else {
      if (*q == '-') --pd;
      ++q;
    }
    pieces.push_back(piece);
  }
  // sdAt[j]: the name's dash count at position j.
  sdAt.assign(m + 1, 0);
  sdAt[0] = sd;
  for (size_t j = 0; j < m; ++j) sdAt[j + 1] = sdAt[j] - (s[j] == '-');
  const int pdEnd = pd;

  // next: "matches from piece t + 1" without the entry check; enter: with it (a '*' goes on
  // through a new walk, and each walk starts by comparing the dash counts).
  next.assign(m + 1, 0);
  enter.assign(m + 1, 0);
  cur.assign(m + 1, 0);
  next[m] = 1;  // the pattern's end meets the name's end
  int pdNext = pdEnd;
  for (size_t t = pieces.size(); t-- > 0;) {
    const Piece& piece = pieces[t];
    const int pdHere = piece.dashesLeft;
    for (size_t j = 0; j <= m; ++j) enter[j] = next[j] && sdAt[j] >= pdNext;
    if (piece.c == '*' && piece.bound == '\0') {
      for (size_t j = 0; j <= m; ++j) cur[j] = 1;
    } else if (piece.c == '*' && piece.bound == '-') {
      // Each dash of the name may be the pattern's; once no dash is to spare, no later one.
      cur[m] = 0;
      for (size_t j = m; j-- > 0;) {
        if (s[j] != '-') {
          cur[j] = cur[j + 1];
        } else {
          cur[j] = enter[j + 1] || (sdAt[j + 1] != pdHere - 1 && cur[j + 1]);
        }
      }
    } else if (piece.c == '*') {
      // Every later place holding the bound character, up to a dash the pattern cannot spare.
      cur[m] = 0;
      for (size_t j = m; j-- > 0;) {
        const bool here = s[j] == piece.bound && enter[j + 1];
        const bool passes = !(s[j] == '-' && sdAt[j] < pdHere);
        cur[j] = here || (passes && cur[j + 1]);
      }
    } else {
      cur[m] = 0;
      for (size_t j = 0; j < m; ++j) {
        const bool fits = piece.c == '?' || s[j] == piece.c;
        cur[j] = fits && next[j + 1];
      }
    }
    next.swap(cur);
    pdNext = pdHere;
  }
  return sd >= pdNext && next[0];
}
