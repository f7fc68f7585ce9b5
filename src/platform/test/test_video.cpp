/*
 * Keeps surfaces in ordinary memory and records what the game presents, so that a test can check
 * pixels, rectangles and palettes without a display. The window and the off-screen surfaces are
 * built by makeSurface and freed by dropSurface alike, but only the off-screen ones are counted.
 * Setting a mode needs platVideoInit first. The records grow until a test clears them.
 */
#include "platform/test/platform_test_video.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What impl points to here: the surface's whole palette, which lives and dies with it.
struct TestSurface {
    PlatColor palette[256];
};

bool started;
bool failInit;
bool failMode;
int pitchPadding;
PlatSurface *window;
int liveSurfaces;
std::vector<PlatRect> presented;
std::vector<TestColorChange> colorChanges;
std::string caption;
bool cursorShown = true;

PlatSurface *makeSurface(int w, int h, int bpp) {
    PlatSurface *s = new PlatSurface{};
    s->w = w;
    s->h = h;
    s->bpp = bpp;
    // Bytes from one row to the next: 320 pixels at 8 bits with a padding of 4 give 324. Padding
    // exposes code that takes the width for the pitch.
    s->pitch = w * (bpp / 8) + pitchPadding;
    // Zeroed memory from calloc, which is why dropSurface uses free for the pixels and delete for
    // the rest.
    s->pixels = static_cast<uint8_t *>(calloc(size_t(s->pitch) * h, 1));
    if (bpp == 32) {
        s->rmask = 0x00FF0000;
        s->gmask = 0x0000FF00;
        s->bmask = 0x000000FF;
        s->rshift = 16;
        s->gshift = 8;
        s->bshift = 0;
    }
    s->impl = new TestSurface{};
    return s;
}

void dropSurface(PlatSurface *s) {
    free(s->pixels);
    delete static_cast<TestSurface *>(s->impl);
    delete s;
}

} // namespace

bool platVideoInit() {
    if (failInit) return false;
    started = true;
    return true;
}

void platVideoQuit() {
    if (window) dropSurface(window);
    window = nullptr;
    started = false;
}

bool platVideoWasInit() {
    return started;
}

PlatSurface *platVideoSetMode(int w, int h, int bpp, bool fullscreen) {
    if (!started || failMode) return nullptr;
    // Every successful mode change frees the old window, even at the same size, so pointers to it
    // or its pixels are dead afterwards.
    if (window) dropSurface(window);
    window = makeSurface(w, h, bpp);
    return window;
}

PlatSurface *platSurfaceCreate(int w, int h, int bpp) {
    liveSurfaces++;
    return makeSurface(w, h, bpp);
}

void platSurfaceFree(PlatSurface *surface) {
    // The window goes only through platVideoSetMode or platVideoQuit, and it is not part of
    // liveSurfaces.
    if (!surface || surface == window) return;
    liveSurfaces--;
    dropSurface(surface);
}

void platSurfaceLock(PlatSurface *) {}
void platSurfaceUnlock(PlatSurface *) {}

void platSurfaceSetColors(PlatSurface *surface, const PlatColor *colors, int first, int count) {
    if (!surface || count <= 0 || first < 0 || first > 255) return;
    // A run past the end is cut, so first 200 with count 100 sets and records 56 colours.
    if (first + count > 256) count = 256 - first;
    TestSurface *t = static_cast<TestSurface *>(surface->impl);
    TestColorChange change{surface, first, {}};
    for (int i = 0; i < count; i++) {
        t->palette[first + i] = colors[i];
        change.colors.push_back(colors[i]);
    }
    colorChanges.push_back(change);
}

void platVideoUpdateRects(const PlatRect *rects, int count) {
    for (int i = 0; i < count; i++)
        presented.push_back(rects[i]);
}

void platVideoSetCaption(const char *text) {
    caption = text ? text : "";
}

void platVideoShowCursor(bool show) {
    cursorShown = show;
}

// The window, its palette, the caption and the cursor state stay as they are.
void testVideoReset() {
    failInit = false;
    failMode = false;
    pitchPadding = 0;
    presented.clear();
    colorChanges.clear();
}

void testVideoFailInit(bool fail) {
    failInit = fail;
}
void testVideoFailMode(bool fail) {
    failMode = fail;
}
void testVideoSetPitchPadding(int n) {
    pitchPadding = n;
}
PlatSurface *testVideoScreen() {
    return window;
}
const std::vector<PlatRect> &testVideoPresented() {
    return presented;
}
void testVideoClearPresented() {
    presented.clear();
}
const std::vector<TestColorChange> &testVideoColorChanges() {
    return colorChanges;
}
void testVideoClearColorChanges() {
    colorChanges.clear();
}

PlatColor testVideoColor(const PlatSurface *surface, int index) {
    if (!surface || index < 0 || index > 255) return PlatColor{};
    return static_cast<const TestSurface *>(surface->impl)->palette[index];
}

const char *testVideoCaption() {
    return caption.c_str();
}
bool testVideoCursorShown() {
    return cursorShown;
}
int testVideoSurfaceCount() {
    return liveSurfaces;
}
