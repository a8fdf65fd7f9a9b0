#pragma once
// The font-wide computations that follow the reading of the glyphs, one file each.
#include "font/font_bounds.h"
#include "font/glyph_ink.h"
#include "font/glyph_lookups.h"
#include "font/info_flags.h"
#include "font/terminal_cell.h"
