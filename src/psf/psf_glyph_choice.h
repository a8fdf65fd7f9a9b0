#pragma once
// Which glyphs of a font go into a console font, under which code points, and in which cell.
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_model.h"
#include "platform/failure.h"
#include "psf/glyph_set.h"

struct PsfGlyphOptions {
  enum class Choice : uint8_t {
    Automatic,  // the whole font when it fits, else the console set with a note
    Console,    // the built-in console set
    Set,        // the set below
  };
  Choice choice = Choice::Automatic;
  GlyphSet set;
};

struct PsfGlyph {
  int32_t glyphIndex = 0;            // in the font's glyph array
  // Ascending, or the order of the console font the font was read from, with its sequences
  // (each after a CodeSequenceMark); empty when the glyph has none.
  std::vector<uint32_t> codePoints;
};

struct PsfPlan {
  // Glyph 0 is the default character when the font has one, unless the font came from a
  // console font whose glyphs keep their order.
  std::vector<PsfGlyph> glyphs;
  int32_t width = 0;               // the cell: the glyphs' one advance
  int32_t height = 0;              //   and FONT_ASCENT + FONT_DESCENT
  int32_t ascent = 0;              // rows above the baseline
};

// Chooses the glyphs and the cell. A font of at most 512 glyphs is taken whole unless a set
// is asked for; a larger one takes the console set. Glyphs twice the common advance (the
// wide half of a dual-width font) are left out with a warning. The warnings and notes go to
// notes, whole lines ("warning: ..." or "note: ..."), also those of a plan that fails. False,
// with the reason in failure when given, for a proportional font, a cell that is empty or
// over 64 x 128, more than 512 glyphs chosen, or none. Throws std::bad_alloc.
bool PlanPsfGlyphs(const Font& font, const PsfGlyphOptions& options, PsfPlan& plan,
                   std::vector<std::string>& notes, Failure* failure);

// "U+00AD": the code point as it is written in messages.
std::string CodePointText(uint32_t codePoint);
