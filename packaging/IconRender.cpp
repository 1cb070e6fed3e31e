// Renders the game's SVG icon into a square PNG of the given size, for the desktop's icon theme:
//   tt_iconrender ICON.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tt_iconrender ICON.svg SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 1 || size > 4096) {
    std::fprintf(stderr, "tt_iconrender: the size must be 1 to 4096 pixels, not %s\n", argv[2]);
    return 2;
  }
  SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
  if (!rw) {
    std::fprintf(stderr, "tt_iconrender: cannot open %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, size, size);
  SDL_RWclose(rw);
  if (!icon) {
    std::fprintf(stderr, "tt_iconrender: cannot render %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  int code = 0;
  if (icon->w != size || icon->h != size) {
    // The theme's folders promise their size; a non-square drawing would break that promise.
    std::fprintf(stderr, "tt_iconrender: %s renders to %dx%d, not %dx%d; the icon must be square\n", argv[1],
                 icon->w, icon->h, size, size);
    code = 1;
  } else if (IMG_SavePNG(icon, argv[3]) != 0) {
    std::fprintf(stderr, "tt_iconrender: cannot write %s: %s\n", argv[3], IMG_GetError());
    code = 1;
  }
  SDL_FreeSurface(icon);
  return code;
}
