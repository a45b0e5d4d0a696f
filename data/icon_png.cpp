// icon_png: rasterises the application icon (SVG) to a square PNG of the given size, with its
// transparency, for the desktop's icon theme. Used by the build; not part of the game.
//
//   icon_png ICON.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_png ICON.svg SIZE OUT.png\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (!end || *end || size < 8 || size > 1024) {
        std::fprintf(stderr, "icon_png: SIZE must be a whole number of pixels from 8 to 1024, got '%s'\n", argv[2]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "icon_png: cannot open %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(in, static_cast<int>(size), static_cast<int>(size));
    SDL_RWclose(in);
    if (!s || s->w != size || s->h != size) {
        std::fprintf(stderr, "icon_png: cannot rasterise %s at %ld pixels: %s\n", argv[1], size, IMG_GetError());
        return 1;
    }
    const int rc = IMG_SavePNG(s, argv[3]);
    SDL_FreeSurface(s);
    if (rc != 0) {
        std::fprintf(stderr, "icon_png: cannot write %s: %s\n", argv[3], IMG_GetError());
        return 1;
    }
    return 0;
}
