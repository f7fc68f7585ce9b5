// Collections and pictures: the two tables, making a collection current or
// resident, and showing a picture with its flags.
#include <cstdio>
#include <cstring>

#include "base/disk.h"
#include "base/error.h"
#include "base/text.h"
#include "gfx/gfx.h"
#include "gfx/gfxint.h"
#include "gfx/iff.h"

// Reads the tables of collections and pictures and shows pictures from them. A collection is an
// image file that is brought into ScratchRP, from disk or from the port where it is kept resident;
// a picture is a rectangle of a collection with a default place on screen. gfxReadCollList must
// run before gfxReadPictList, which checks each picture against the collections loaded. gfxShow
// finds both entries, makes the collection current and blits out of ScratchRP, so what that port
// held before is lost.
List *CollectionList, *PictureList;

// A missing list ends the program in dskOpen before the temporary list is
// made, so the shutdown finds no stray memory.
static void gfxRequireFile(const char *path) {
    if (!dskFileExists(path)) dskClose(dskOpen(path, "rb"));
}

// Only the low 16 bits are kept: a value of 65537 would come back as 1.
static uint16_t field(uint32_t n, const char *line) {
    return uint16_t(txtGetKeyAsULONG(n, line));
}

// A table that cannot serve the screen ends the program, naming the file:
// its pictures would be missing, or show whatever memory held.
static void gfxBadTable(List *lines, const char *path, const char *what) {
    RemoveList(lines);
    DebugMsg(0, ModuleGfx, "%s: %s", path, what);
}

// Every one of the first count fields of a table line is there.
static bool gfxFieldsThere(const char *line, uint32_t count) {
    for (uint32_t n = 1; n <= count; n++) {
        const char *f = txtGetKey(n, line);
        // An empty field counts as missing.
        if (!f || !*f) return false;
    }
    return true;
}

void gfxReadCollList() {
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "texts", "coll.lst", path);
    gfxRequireFile(path);
    List *lines = CreateList();
    ReadList(lines, sizeof(ListNode), path);
    // The node without a successor is the list's end marker and no entry, so a head without one
    // means an empty list.
    if (!LIST_HEAD(lines)->succ) gfxBadTable(lines, path, "no collections");
    uint32_t entry = 0;
    // All lines are checked before CollectionList is created, so a bad table never leaves a
    // half-filled list behind.
    for (ListNode *n = LIST_HEAD(lines); n->succ; n = n->succ) {
        entry++;
        if (gfxFieldsThere(NODE_NAME(n), 6)) continue;
        char what[64];
        snprintf(what, sizeof(what), "collection %u is cut short", entry);
        gfxBadTable(lines, path, what);
    }
    CollectionList = CreateList();
    for (ListNode *n = LIST_HEAD(lines); n && NODE_SUCC(n); n = NODE_SUCC(n)) {
        const char *line = NODE_NAME(n);
        const char *file = txtGetKey(2, line);
        Collection *c = static_cast<Collection *>(
            CreateNode(CollectionList, sizeof(Collection), file ? file : ""));
        if (!c) continue;
        c->number = field(1, line);
        // The file name is the one held by the node, not the text in line, which goes away with
        // the temporary list below.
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
    if (!LIST_HEAD(lines)->succ) gfxBadTable(lines, path, "no pictures");
    // Without a collection list the count is 0, and the first complete line is then refused.
    uint32_t collections = CollectionList ? GetNrOfNodes(CollectionList) : 0, entry = 0;
    for (ListNode *n = LIST_HEAD(lines); n->succ; n = n->succ) {
        entry++;
        const char *line = NODE_NAME(n);
        char what[DSK_PATH_MAX + 64];
        if (!gfxFieldsThere(line, 8)) {
            snprintf(what, sizeof(what), "picture %u is cut short", entry);
            gfxBadTable(lines, path, what);
        }
        uint32_t c = txtGetKeyAsULONG(2, line);
        // Collections are numbered from 1: with 12 of them, 1 to 12 pass while 0 and 13 are
        // refused.
        if (c == 0 || c > collections) {
            char list[DSK_PATH_MAX];
            dskBuildPathName(0, "texts", "coll.lst", list);
            snprintf(what, sizeof(what), "picture %u is in collection %u, which %s does not hold",
                     entry, c, list);
            gfxBadTable(lines, path, what);
        }
    }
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

// The pointers are reset, so a second call does nothing and later lookups return null.
void gfxDonePictures() {
    if (PictureList) RemoveList(PictureList);
    if (CollectionList) RemoveList(CollectionList);
    PictureList = CollectionList = nullptr;
}

// Numbers are list positions, whatever the line's own number field says.
Collection *gfxGetCollection(uint16_t number) {
    if (!number || !CollectionList) return nullptr;
    // Number 1 is the node at index 0. Number 0 has been refused above, where subtracting would
    // have wrapped.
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
    // A resident collection is copied back from its port, without reading the disk.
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
    // A port is never filled with what the scratch port held before.
    if (!gfxGetCollection(number)) {
        char path[DSK_PATH_MAX];
        dskBuildPathName(0, "texts", "coll.lst", path);
        DebugMsg(0, ModuleGfx, "%s: no collection %u", path, number);
    }
    // The port is about to be overwritten, so the collection it held must forget it, or
    // gfxPrepareColl would later copy the wrong picture for it. If a port with collection 3
    // receives 5, collection 3 is loaded from disk next time. The test on old->port spares a
    // collection that has since moved to another port.
    if (rp->collection != GFX_NO_COLL && rp->collection != number) {
        Collection *old = gfxGetCollection(rp->collection);
        if (old && old->port == rp) old->port = nullptr;
    }
    gfxPrepareColl(number);
    gfxScratchToMem(rp);
    Collection *c = gfxGetCollection(number);
    // The collection only refers to the port, which has to stay valid for as long as this pointer
    // is set.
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
    // -1 selects the table's position for each coordinate separately, so x = -1 with y = 40 takes
    // destX and row 40.
    if (x == -1) x = p->destX;
    if (y == -1) y = p->destY;

    GC *target = GfxBase.gc;
    // With no context set, the picture's top row alone decides: one that starts in u_gc stays
    // there even if it reaches below it.
    if (!target) {
        int32_t upperLimit = GfxBase.videoMode == 2 ? 60 : u_gc->y + u_gc->height;
        if (y < upperLimit)
            target = u_gc;
        else if (y < l_gc->y + l_gc->height)
            target = l_gc;
        else
            target = m_gc;
    }

    // This comes before the fades and blits because they take their palette and pixels from
    // ScratchRP.
    gfxPrepareColl(p->collection);
    if (!(flags & GFX_SHOW_NO_SAVE)) gfxPrepareRefresh();
    if (flags & GFX_SHOW_CLEAR) gfxClearArea(target);
    // The old picture fades out before the new one is drawn, and only in the colour range of the
    // new picture's collection.
    if (flags & GFX_SHOW_FADE_OUT) {
        gfxSetColorRange(c->firstColor, c->lastColor);
        gfxChangeColors(nullptr, steps, GFX_FADE_OUT, nullptr);
    }
    // Without steps the new colours are set before the blit; with steps the fade runs after it, on
    // the picture already drawn.
    if ((flags & GFX_SHOW_FADE_IN) && steps == 0) {
        gfxSetColorRange(c->firstColor, c->lastColor);
        gfxChangeColors(nullptr, 0, GFX_FADE_IN, ScratchRP.palette);
    }
    // y is a screen row and is made relative to the context: row 150 in a context starting at 130
    // becomes 20. x is passed on as it is.
    gfxScreenFreeze();
    // Coordinates are u16 here: a picture above its context wraps and clips to nothing.
    uint16_t dx = uint16_t(x), dy = uint16_t(y - target->y);
    // With neither blit flag no pixels are copied, yet the collection is loaded and the fades
    // still run.
    if (flags & GFX_SHOW_TRANSPARENT)
        gfxBlit(target, &ScratchRP, p->sourceX, p->sourceY, dx, dy, p->width, p->height, 1);
    if (flags & GFX_SHOW_OPAQUE)
        gfxBlit(target, &ScratchRP, p->sourceX, p->sourceY, dx, dy, p->width, p->height, 0);
    if ((flags & GFX_SHOW_FADE_IN) && steps > 0) {
        gfxSetColorRange(c->firstColor, c->lastColor);
        gfxChangeColors(nullptr, steps, GFX_FADE_IN, ScratchRP.palette);
    }
    gfxScreenThaw(target, dx, dy, p->width, p->height);
    // A context set by the caller serves for one shown picture; the next call chooses by y again
    // unless it is set anew.
    GfxBase.gc = nullptr;
}
