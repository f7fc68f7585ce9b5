/*
 * Builds the animated figures from two list files and, tick by tick, moves them, picks their sheet
 * frame and hands both to their bobs. The functions share livSys, which livInit makes anew and
 * livDone takes down with the bobs. Templates have to be read before livings, because a living
 * finds its template by name and sizes its bob from it. livAnimate sets action and step, then
 * livDoAnims carries them out for livings with status 1 and puts them back to standing after one
 * run of frames.
 */
#include "landscap/living.h"

#include <cstdlib>
#include <cstring>

#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "gfx/bob.h"
#include "landscap/hardware.h"
#include "landscap/init.h"

LivingSystem *livSys;

namespace {

constexpr char TEMPLATE_WITH_FACE_DOWN[] = "bullemax"; // works facing the viewer

// Callers use the result without a null test, so the name they pass has to exist; livFind is the
// lookup for a name that may be missing.
Living *living(const char *name) {
    Living *l = livFind(name);
    if (!l) ErrorMsg(ErrInternal, ModuleLiv, 1);
    return l;
}

// The records of a list file: one a line, CR LF or LF, a line cut to the
// length a list line has; comment lines (";") and empty lines are passed.
template <class F> uint32_t eachRecord(const uint8_t *data, size_t size, F f) {
    uint32_t count = 0;
    size_t pos = 0;
    while (pos < size) {
        char line[LIST_LINE_MAX + 1];
        size_t n = 0;
        while (pos < size && data[pos] != '\n' && data[pos] != '\r') {
            // The rest of an overlong line is still consumed, so it can't come back as a record of
            // its own.
            if (n < LIST_LINE_MAX) line[n++] = char(data[pos]);
            pos++;
        }
        // Testing CR and LF one after the other makes CR LF a single line end, while either one
        // alone also ends a line.
        if (pos < size && data[pos] == '\r') pos++;
        if (pos < size && data[pos] == '\n') pos++;
        line[n] = 0;
        // Passed lines don't count, so a file with nothing but comments gives 0 and its reader
        // reports failure.
        if (n == 0 || line[0] == ';') continue;
        f(line);
        count++;
    }
    return count;
}

// A text field of a record, copied out of txtGetKey's shared buffer.
void field(uint32_t n, const char *line, char *out, size_t outSize) {
    const char *f = txtGetKey(n, line);
    // A missing field becomes an empty string, and a field longer than the buffer is cut.
    snprintf(out, outSize, "%s", f ? f : "");
}

// The cast brings back negative values: 0xFFFFFFFF becomes -1, as a step to the left or up needs.
int32_t number(uint32_t n, const char *line) {
    return int32_t(txtGetKeyAsULONG(n, line));
}

// The caller owns the returned bytes and releases them with free().
uint8_t *loadList(const char *name, uint32_t *length) {
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "texts", name, path);
    return static_cast<uint8_t *>(dskLoadSized(path, length));
}

// The sheet block of frame n of a template, in 16-bit arithmetic like the
// sheet's own layout.
void frameBlock(const LivingTemplate *t, uint16_t n, uint16_t *x, uint16_t *y) {
    // Frames are laid side by side and wrap after 308 pixels. With a width of 28, frame 13 has
    // offset 364, so x is 56 and y is one template height. The blocks line up across rows when the
    // width divides 308.
    uint16_t offset = uint16_t(t->Width * n);
    *x = uint16_t(offset % LIV_SHEET_ROW);
    *y = uint16_t((offset / LIV_SHEET_ROW) * t->Height);
}

// A system with the landscape's sizes for a reader called without one.
void livEnsureSystem() {
    if (livSys) return;
    livSys = static_cast<LivingSystem *>(HXAllocMem(sizeof(LivingSystem), 1));
    livSys->Livings = CreateList();
    livSys->Templates = CreateList();
    if (!livSys->Livings || !livSys->Templates) ErrorMsg(ErrNoMemory, ModuleLiv, 4);
    livSys->WindowWidth = 320;
    livSys->WindowHeight = 128;
    livSys->TotalWidth = 640;
    livSys->TotalHeight = 256;
    livSys->FramesPerDirection = 8;
    // Has to follow FramesPerDirection, from which the end frame is derived.
    livSetPlayMode(LIV_FORWARD);
}

} // namespace

Living *livFind(const char *name) {
    if (!livSys || !name) return nullptr;
    return static_cast<Living *>(GetNode(livSys->Livings, name));
}

uint32_t livReadTemplates(const uint8_t *data, size_t size) {
    livEnsureSystem();
    uint32_t n = eachRecord(data, size, [](const char *line) {
        char name[TXT_FIELD_MAX + 1];
        field(1, line, name, sizeof(name));
        LivingTemplate *t = static_cast<LivingTemplate *>(
            CreateNode(livSys->Templates, sizeof(LivingTemplate), name));
        if (!t) ErrorMsg(ErrNoMemory, ModuleLiv, 4);
        t->Width = int16_t(number(2, line));
        t->Height = int16_t(number(3, line));
        t->FirstFrame = int16_t(number(4, line));
    });
    return n ? 1 : 0;
}

uint32_t livReadLivings(const uint8_t *data, size_t size) {
    livEnsureSystem();
    uint32_t n = eachRecord(data, size, [](const char *line) {
        char name[TXT_FIELD_MAX + 1], templ[TXT_FIELD_MAX + 1];
        field(1, line, name, sizeof(name));
        field(2, line, templ, sizeof(templ));
        // The living keeps a pointer to the node in livSys->Templates, so that list must last as
        // long as the livings.
        LivingTemplate *t = static_cast<LivingTemplate *>(GetNode(livSys->Templates, templ));
        if (!t) DebugMsg(0, ModuleLiv, "Living %s: there is no template %s", name, templ);
        Living *l = static_cast<Living *>(CreateNode(livSys->Livings, sizeof(Living), name));
        if (!l) ErrorMsg(ErrNoMemory, ModuleLiv, 4);
        l->Width = uint8_t(number(3, line));
        l->Height = uint8_t(number(4, line));
        l->Template = t;
        // Each living has a bob of its own in the template's size; the width and height of the
        // record serve the visibility test. livDone gives the bob back.
        l->Bob = int16_t(BobInit(uint16_t(t->Width), uint16_t(t->Height)));
        // A living starts in the area that is active while the list is read, which is why livInit
        // sets the area first.
        l->AreaId = livSys->ActivAreaId;
        l->StepX = int16_t(number(5, line));
        l->StepY = int16_t(number(6, line));
    });
    return n ? 1 : 0;
}

void livInit(uint16_t visibleX, uint16_t visibleY, uint16_t windowWidth, uint16_t windowHeight,
             uint16_t totalWidth, uint16_t totalHeight, uint8_t framesPerDirection, uint32_t area) {
    // An old system must go first: livEnsureSystem would keep it, and the lists would be read into
    // it a second time.
    if (livSys) livDone();
    livEnsureSystem();
    livSys->VisibleX = visibleX;
    livSys->VisibleY = visibleY;
    livSys->WindowWidth = windowWidth;
    livSys->WindowHeight = windowHeight;
    livSys->TotalWidth = totalWidth;
    livSys->TotalHeight = totalHeight;
    livSys->FramesPerDirection = framesPerDirection;
    livSys->ActivAreaId = area;

    uint32_t length = 0;
    uint8_t *bytes = loadList("template.lst", &length);
    uint32_t ok = livReadTemplates(bytes, length);
    free(bytes);
    if (!ok) ErrorMsg(ErrDisk, ModuleLiv, 3);
    bytes = loadList("livings.lst", &length);
    ok = livReadLivings(bytes, length);
    free(bytes);
    if (!ok) ErrorMsg(ErrDisk, ModuleLiv, 2);
    // livEnsureSystem derived the end frame from 8 frames per direction; this derives it again
    // from the caller's count, so 6 frames end at 6 and not at 8.
    livSetPlayMode(LIV_FORWARD);
}

void livDone() {
    if (!livSys) return;
    // The bob numbers are stored in the nodes, so the bobs are released before the lists are
    // removed. The walk stops at the closing node, whose succ is null and which is no living.
    for (ListNode *n = LIST_HEAD(livSys->Livings); n->succ; n = n->succ)
        BobDone(uint16_t(reinterpret_cast<Living *>(n)->Bob));
    RemoveList(livSys->Livings);
    RemoveList(livSys->Templates);
    HXFreeMem(livSys, sizeof(LivingSystem));
    livSys = nullptr;
}

void livSetPlayMode(uint32_t mode) {
    if (!livSys) return;
    livSys->PlayMode = mode;
    // Backward wins when both bits are set; with neither, the mode is stored but the frame limits
    // stay as they were.
    if (mode & LIV_BACKWARD) {
        livSys->FirstFrame = uint8_t(livSys->FramesPerDirection - 1);
        // Frame is an unsigned byte: stepping back from 0 wraps to 255, which marks the end of a
        // backward run.
        livSys->EndFrame = 255;
        livSys->FrameStep = -1;
    } else if (mode & LIV_FORWARD) {
        livSys->FirstFrame = 0;
        livSys->EndFrame = livSys->FramesPerDirection;
        livSys->FrameStep = 1;
    }
}

void livSetActivAreaId(uint32_t area) {
    if (livSys) livSys->ActivAreaId = area;
}

void livSetVisLScape(uint16_t x, uint16_t y) {
    if (!livSys) return;
    livSys->VisibleX = x;
    livSys->VisibleY = y;
}

void livSetPos(const char *name, uint16_t x, uint16_t y) {
    Living *l = living(name);
    l->X = x;
    l->Y = y;
}

uint16_t livGetXPos(const char *name) {
    return living(name)->X;
}

uint16_t livGetYPos(const char *name) {
    return living(name)->Y;
}

uint8_t livGetViewDirection(const char *name) {
    return living(name)->ViewDirection;
}

void livLivesInArea(const char *name, uint32_t area) {
    living(name)->AreaId = area;
}

uint32_t livWhereIs(const char *name) {
    return living(name)->AreaId;
}

void livTurn(const char *name, uint8_t status) {
    // Any status but 1 makes livDoAnims pass the living over entirely, so its bob stays as last
    // shown or hidden.
    living(name)->Status = status;
}

void livAnimate(const char *name, uint8_t action, int16_t stepX, int16_t stepY) {
    Living *l = living(name);
    l->OldAction = l->Action;
    l->Action = action;
    l->StepX = stepX;
    l->StepY = stepY;
    l->Status = 1;
    // A run that has ended starts over, but one under way keeps its frame, so calling this again
    // in mid-step doesn't make the figure jerk. Status 1 above also wakes a living that was turned
    // off.
    if (l->Frame == livSys->EndFrame) l->Frame = livSys->FirstFrame;
}

void livDoAnims(uint8_t animate, uint8_t move) {
    // Comes before the system test, so the landscape scrolls even when there are no livings.
    lsDoScroll();
    if (!livSys) return;
    for (ListNode *n = LIST_HEAD(livSys->Livings); n->succ; n = n->succ) {
        Living *l = reinterpret_cast<Living *>(n);
        if (l->Status != 1) continue;
        if (move) {
            // The sum is cut to 16 bits, which lets a negative step work on the unsigned position:
            // 100 with step -2 gives 98.
            l->X = uint16_t(l->X + l->StepX);
            l->Y = uint16_t(l->Y + l->StepY);
        }
        // Walking actions 0 to 3 have the numbers of the directions. Other actions keep the last
        // view, which standing needs below to choose its row.
        if (l->Action < 4) l->ViewDirection = l->Action;
        if (l->Action == 4 && l->Template &&
            !strcmp(NODE_NAME(l->Template), TEMPLATE_WITH_FACE_DOWN))
            l->ViewDirection = LIV_DOWN;

        // The box has to overlap the window by at least one pixel. With the window at x 100 and
        // 320 wide, a living 16 wide shows at x 90 (100 < 106) but not at x 420. The sums are made
        // as int and don't wrap at 65535.
        bool visible = l->AreaId == livSys->ActivAreaId && livSys->VisibleX < l->X + l->Width &&
                       l->X < livSys->VisibleX + livSys->WindowWidth &&
                       livSys->VisibleY < l->Y + l->Height &&
                       l->Y < livSys->VisibleY + livSys->WindowHeight;
        // A hidden living has already been moved, but its frame stands still, so its action
        // doesn't run out until it is visible again.
        if (!visible) {
            BobInVis(uint16_t(l->Bob));
            continue;
        }
        uint8_t row = l->Action;
        // Standing has no row of its own in the sheet; it shows frame 4 of the row for the current
        // view direction.
        if (l->Action == LIV_STAND) {
            l->Frame = 4;
            row = l->ViewDirection;
        }
        if (l->Template) {
            // With first frame 64, row 2, 8 frames per direction and frame 3, this gives sheet
            // frame 64 + 16 + 3 = 83.
            uint16_t frame =
                uint16_t(l->Template->FirstFrame + row * livSys->FramesPerDirection + l->Frame);
            uint16_t sx, sy;
            frameBlock(l->Template, frame, &sx, &sy);
            BobSet(uint16_t(l->Bob), l->X, l->Y, sx, sy);
            BobVis(uint16_t(l->Bob));
        }
        // Stepped after drawing, so the new frame shows on the next tick.
        if (animate && l->Action != LIV_STAND) l->Frame = uint8_t(l->Frame + livSys->FrameStep);
        // An action lasts one run: after frame 7 of 8 the counter reaches EndFrame and the living
        // stands with step 0. To keep walking it needs another livAnimate.
        if (l->Frame == livSys->EndFrame) livAnimate(NODE_NAME(l), LIV_STAND, 0, 0);
    }
}

void livRefreshAll() {
    // Sends positions and frames to the bobs again without moving or stepping, though lsDoScroll
    // still runs.
    livDoAnims(0, 0);
}

// Hides livings of any status; the next livDoAnims brings back those with status 1 that lie in the
// window.
void livSetAllInvisible() {
    if (!livSys) return;
    for (ListNode *n = LIST_HEAD(livSys->Livings); n->succ; n = n->succ)
        BobInVis(uint16_t(reinterpret_cast<Living *>(n)->Bob));
}

// Tests the place one step ahead, using the action and step that livAnimate stored, so livAnimate
// has to come first. The bits stand in the order of actions 0 to 3.
uint32_t livCanWalk(const char *name) {
    Living *l = living(name);
    static const uint8_t bits[4] = {LS_UP, LS_DOWN, LS_RIGHT, LS_LEFT};
    // Keeps the table index in range; a living that stands or works gets 0.
    if (l->Action > LIV_LEFT) return 0;
    return lsIsCollision(uint16_t(l->X + l->StepX), uint16_t(l->Y + l->StepY), bits[l->Action]) == 0
               ? 1
               : 0;
}

// Compares along the axis of the direction alone, from viewer (x1, y1) to target (x2, y2), with y
// growing downwards. A tie counts as in view: looking up from (100, 80), the point (300, 80) is
// accepted. An unknown direction gives 0.
uint32_t livIsPositionInViewDirection(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                                      uint8_t direction) {
    switch (direction) {
    case LIV_UP:
        return y1 >= y2;
    case LIV_DOWN:
        return y2 >= y1;
    case LIV_RIGHT:
        return x2 >= x1;
    case LIV_LEFT:
        return x1 >= x2;
    default:
        return 0;
    }
}

void livPrepareAnims() {}
