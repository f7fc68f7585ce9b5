/*
 * Wraps SDL surfaces for the game: a PlatSurface holds a copy of the SDL surface's size, masks and
 * pixel pointer, with the SDL surface itself in impl. The window's wrapper is one static object,
 * while off-screen wrappers are allocated here and given back through platSurfaceFree. Pixels and
 * pitch are read again at every lock, as SDL may change them there.
 */
#include "platform/platform.h"
#include "platform/platform_video.h"

#include <SDL.h>

static PlatSurface videoSurface;

static void fillFrom(PlatSurface *p, SDL_Surface *s) {
    p->pixels = static_cast<uint8_t *>(s->pixels);
    p->w = s->w;
    p->h = s->h;
    p->pitch = s->pitch;
    p->bpp = s->format->BitsPerPixel;
    p->rmask = s->format->Rmask;
    p->gmask = s->format->Gmask;
    p->bmask = s->format->Bmask;
    p->rshift = s->format->Rshift;
    p->gshift = s->format->Gshift;
    p->bshift = s->format->Bshift;
    p->impl = s;
}

bool platVideoInit() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void platVideoQuit() {
    // SDL frees the window's surface itself, so only the wrapper is emptied. Its null impl then
    // makes platVideoUpdateRects return at once.
    videoSurface = PlatSurface{};
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool platVideoWasInit() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

PlatSurface *platVideoSetMode(int w, int h, int bpp, bool fullscreen) {
    Uint32 flags = fullscreen ? SDL_FULLSCREEN : 0;
    if (bpp == 8) flags |= SDL_HWPALETTE;
    SDL_Surface *s = SDL_SetVideoMode(w, h, bpp, flags);
    if (!s) return nullptr;
    // SDL sets no error for a mode it did deliver, so the text for platGetError is written here.
    if (s->format->BitsPerPixel != bpp) {
        SDL_SetError("video mode %dx%d has %d bits a pixel, not %d", w, h, s->format->BitsPerPixel,
                     bpp);
        return nullptr;
    }
    fillFrom(&videoSurface, s);
    return &videoSurface;
}

PlatSurface *platSurfaceCreate(int w, int h, int bpp) {
    SDL_Surface *s;
    if (bpp == 32)
        s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    else
        s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    if (!s) return nullptr;
    PlatSurface *p = new PlatSurface{};
    fillFrom(p, s);
    return p;
}

void platSurfaceFree(PlatSurface *surface) {
    // The window's wrapper is static and its surface belongs to SDL, so neither may be freed here.
    if (!surface || surface == &videoSurface) return;
    SDL_FreeSurface(static_cast<SDL_Surface *>(surface->impl));
    delete surface;
}

void platSurfaceLock(PlatSurface *surface) {
    SDL_Surface *s = static_cast<SDL_Surface *>(surface->impl);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    surface->pixels = static_cast<uint8_t *>(s->pixels);
    surface->pitch = s->pitch;
}

void platSurfaceUnlock(PlatSurface *surface) {
    SDL_Surface *s = static_cast<SDL_Surface *>(surface->impl);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

void platSurfaceSetColors(PlatSurface *surface, const PlatColor *colors, int first, int count) {
    SDL_Color c[256];
    if (count <= 0 || first < 0 || first > 255) return;
    // Keeps the run inside the 256 entries of c: first 250 with count 10 is cut to 6.
    if (first + count > 256) count = 256 - first;
    for (int i = 0; i < count; i++) {
        c[i].r = colors[i].r;
        c[i].g = colors[i].g;
        c[i].b = colors[i].b;
        c[i].unused = 0;
    }
    SDL_SetColors(static_cast<SDL_Surface *>(surface->impl), c, first, count);
}

void platVideoUpdateRects(const PlatRect *rects, int count) {
    SDL_Surface *s = static_cast<SDL_Surface *>(videoSurface.impl);
    if (!s || count <= 0) return;
    SDL_Rect r[16];
    // Sent in batches of at most 16, the size of r: 40 rectangles go out as 16, 16 and 8.
    while (count > 0) {
        int n = count < 16 ? count : 16;
        for (int i = 0; i < n; i++) {
            r[i].x = rects[i].x;
            r[i].y = rects[i].y;
            r[i].w = rects[i].w;
            r[i].h = rects[i].h;
        }
        SDL_UpdateRects(s, n, r);
        rects += n;
        count -= n;
    }
}

void platVideoSetCaption(const char *caption) {
    SDL_WM_SetCaption(caption, caption);
}

void platVideoShowCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}
