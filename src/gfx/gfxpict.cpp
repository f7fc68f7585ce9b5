// Collections and pictures: the two tables, making a collection current or
// resident, and showing a picture with its flags.
#include <cstring>

#include "base/disk.h"
#include "base/error.h"
#include "base/text.h"
#include "gfx/gfx.h"
#include "gfx/gfxint.h"
#include "gfx/iff.h"

List *CollectionList, *PictureList;

// A missing list ends the program in dskOpen before the temporary list is
// made, so the shutdown finds no stray memory.
static void gfxRequireFile(const char *path) {
    if (!dskFileExists(path)) dskClose(dskOpen(path, "rb"));
}

static uint16_t field(uint32_t n, const char *line) {
    return uint16_t(txtGetKeyAsULONG(n, line));
}

void gfxReadCollList() {
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "texts", "coll.lst", path);
    gfxRequireFile(path);
    List *lines = CreateList();
    ReadList(lines, sizeof(ListNode), path);
    CollectionList = CreateList();
    for (ListNode *n = LIST_HEAD(lines); n && NODE_SUCC(n); n = NODE_SUCC(n)) {
        const char *line = NODE_NAME(n);
        const char *file = txtGetKey(2, line);
        Collection *c = static_cast<Collection *>(
            CreateNode(CollectionList, sizeof(Collection), file ? file : ""));
        if (!c) continue;
        c->number = field(1, line);
        c->file = NODE_NAME(c);
        c->port = nullptr;
        c->width = field(3, line);
        c->height = field(4, line);
        c->firstColor = uint8_t(txtGetKeyAsULONG(5, line));
        c->lastColor = uint8_t(txtGetKeyAsULONG(6, line));
    }
    RemoveList(lines);
}

void gfxReadPictList() {
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "texts", "pict.lst", path);
    gfxRequireFile(path);
    List *lines = CreateList();
    ReadList(lines, sizeof(ListNode), path);
    PictureList = CreateList();
    for (ListNode *n = LIST_HEAD(lines); n && NODE_SUCC(n); n = NODE_SUCC(n)) {
        const char *line = NODE_NAME(n);
        Picture *p = static_cast<Picture *>(CreateNode(PictureList, sizeof(Picture), nullptr));
        if (!p) continue;
        p->number = field(1, line);
        p->collection = field(2, line);
        p->sourceX = field(3, line);
        p->sourceY = field(4, line);
        p->width = field(5, line);
        p->height = field(6, line);
        p->destX = field(7, line);
        p->destY = field(8, line);
    }
    RemoveList(lines);
}

void gfxDonePictures() {
    if (PictureList) RemoveList(PictureList);
    if (CollectionList) RemoveList(CollectionList);
    PictureList = CollectionList = nullptr;
}

// Numbers are list positions, whatever the line's own number field says.
Collection *gfxGetCollection(uint16_t number) {
    if (!number || !CollectionList) return nullptr;
    return static_cast<Collection *>(GetNthNode(CollectionList, number - 1u));
}

Picture *gfxGetPicture(uint16_t number) {
    if (!number || !PictureList) return nullptr;
    return static_cast<Picture *>(GetNthNode(PictureList, number - 1u));
}

void gfxPrepareColl(uint16_t number) {
    Collection *c = gfxGetCollection(number);
    if (!c) {
        DebugMsg(2, ModuleGfx, "gfxPrepareColl");
        return;
    }
    if (c->port) {
        gfxMemToScratch(c->port);
        return;
    }
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "pictures", c->file, path);
    gfxLoadILBM(path);
    c->port = nullptr;
}

Collection *gfxCollToMem(uint16_t number, MemRastPort *rp) {
    if (rp->collection != GFX_NO_COLL && rp->collection != number) {
        Collection *old = gfxGetCollection(rp->collection);
        if (old && old->port == rp) old->port = nullptr;
    }
    gfxPrepareColl(number);
    gfxScratchToMem(rp);
    Collection *c = gfxGetCollection(number);
    if (c) c->port = rp;
    rp->collection = number;
    return c;
}

void gfxUnPrepareColl(uint16_t) {}

void gfxShow(uint16_t number, uint32_t flags, uint32_t steps, int32_t x, int32_t y) {
    Picture *p = gfxGetPicture(number);
    if (!p) return;
    Collection *c = gfxGetCollection(p->collection);
    if (!c) return;
    if (x == -1) x = p->destX;
    if (y == -1) y = p->destY;

    GC *target = GfxBase.gc;
    if (!target) {
        int32_t upperLimit = GfxBase.videoMode == 2 ? 60 : u_gc->y + u_gc->height;
        if (y < upperLimit)
            target = u_gc;
        else if (y < l_gc->y + l_gc->height)
            target = l_gc;
        else
            target = m_gc;
    }

    gfxPrepareColl(p->collection);
    if (!(flags & GFX_SHOW_NO_SAVE)) gfxPrepareRefresh();
    if (flags & GFX_SHOW_CLEAR) gfxClearArea(target);
    if (flags & GFX_SHOW_FADE_OUT) {
        gfxSetColorRange(c->firstColor, c->lastColor);
        gfxChangeColors(nullptr, steps, GFX_FADE_OUT, nullptr);
    }
    if ((flags & GFX_SHOW_FADE_IN) && steps == 0) {
        gfxSetColorRange(c->firstColor, c->lastColor);
        gfxChangeColors(nullptr, 0, GFX_FADE_IN, ScratchRP.palette);
    }
    gfxScreenFreeze();
    // Coordinates are u16 here: a picture above its context wraps and clips to nothing.
    uint16_t dx = uint16_t(x), dy = uint16_t(y - target->y);
    if (flags & GFX_SHOW_TRANSPARENT)
        gfxBlit(target, &ScratchRP, p->sourceX, p->sourceY, dx, dy, p->width, p->height, 1);
    if (flags & GFX_SHOW_OPAQUE)
        gfxBlit(target, &ScratchRP, p->sourceX, p->sourceY, dx, dy, p->width, p->height, 0);
    if ((flags & GFX_SHOW_FADE_IN) && steps > 0) {
        gfxSetColorRange(c->firstColor, c->lastColor);
        gfxChangeColors(nullptr, steps, GFX_FADE_IN, ScratchRP.palette);
    }
    gfxScreenThaw(target, dx, dy, p->width, p->height);
    GfxBase.gc = nullptr;
}
