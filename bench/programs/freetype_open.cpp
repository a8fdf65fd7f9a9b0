// Opens one font with FreeType and closes it again: FreeType's side of the conversion
// benchmark when whole programs are timed, process start included.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: freetype_open FONT\n");
    return 2;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 1;
  FT_Face face = nullptr;
  const FT_Error error = FT_New_Face(library, argv[1], 0, &face);
  if (error != 0) {
    std::fprintf(stderr, "freetype_open: FT_New_Face failed with error %d\n", error);
  } else {
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return error != 0 ? 1 : 0;
}
