/*
 * Turns the guards' records in an area's text file into pen strokes on the half-scale floor plan.
 * grdDraw collects and sorts the building's guards, loads the file once, then has grdReadRoute
 * fill a fresh step list for each guard who patrols the area. It traces that list from a start
 * point and frees it before the next guard. RouteLines is the shared way through the bytes: each
 * call takes one line and moves on, so fields have to be read in the order they stand in the file.
 */
#include "landscap/grdroute.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/disk.h"
#include "base/error.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gfx/gfx.h"
#include "landscap/init.h"

namespace {

constexpr size_t GRD_LINE_MAX = 63; // a plan file line is read into 64 characters
constexpr uint16_t ACTION_GO = 1;

struct RouteLines {
    const uint8_t *data;
    size_t size, pos = 0;
    char line[GRD_LINE_MAX + 1];

    // CR, LF and CR LF each end one line. Characters past the 63rd are dropped but still consumed,
    // so the next call starts at a true line start. A line feed at the very end of the data gives
    // no extra empty line.
    bool next() {
        if (pos >= size) return false;
        size_t n = 0;
        while (pos < size && data[pos] != '\n' && data[pos] != '\r') {
            if (n < GRD_LINE_MAX) line[n++] = char(data[pos]);
            pos++;
        }
        if (pos < size && data[pos] == '\r') pos++;
        if (pos < size && data[pos] == '\n') pos++;
        line[n] = 0;
        return true;
    }
    // Fails only when the data have ended; text that is no number reads as 0.
    bool number(uint32_t *v) {
        if (!next()) return false;
        *v = uint32_t(strtoul(line, nullptr, 10));
        return true;
    }
};

// Data lines after an action's duration, by its type.
uint32_t dataLines(uint16_t type) {
    switch (type) {
    case 1:
    case 3:
    case 4:
    case 8:
    case 9:
    case 10:
        return 1;
    case 5:
    case 6:
    case 7:
        return 2;
    default:
        return 0;
    }
}

} // namespace

uint32_t grdReadRoute(const uint8_t *data, size_t size, uint32_t guard, List *steps) {
    RouteLines in{data, size, 0, {}};
    // The guard's record, wherever it stands in the file.
    for (;;) {
        if (!in.next()) return 0;
        // Lines of other guards' records fall through here one by one until the next "ACLI".
        if (strcmp(in.line, "ACLI") != 0) continue;
        uint32_t id;
        if (!in.number(&id)) return 0;
        if (id == guard) break;
    }
    for (;;) {
        // The next "ACLI" (or the end of the file) ends the record.
        if (!in.next() || strcmp(in.line, "ACTI") != 0) return 1;
        uint32_t type, duration;
        if (!in.number(&type) || !in.number(&duration)) return 0;
        type = uint16_t(type);
        // Also catches a type line without a number, since that reads as 0.
        if (type == 0) return 0;
        uint32_t values[2] = {0, 0};
        // All data lines must be consumed, or the next one would be taken for the "ACTI" line and
        // end the record early. A type 5 action has two; neither is kept, as only a walk uses its
        // first value.
        for (uint32_t k = 0; k < dataLines(uint16_t(type)); k++)
            if (!in.number(&values[k])) return 0;
        GrdRouteStep *step =
            static_cast<GrdRouteStep *>(CreateNode(steps, sizeof(GrdRouteStep), nullptr));
        if (!step) ErrorMsg(ErrNoMemory, ModuleLand, 6);
        step->Type = uint16_t(type);
        step->Duration = uint16_t(duration);
        step->Direction = type == ACTION_GO ? uint16_t(values[0]) : 0;
    }
}

uint32_t grdDraw(GC *gc, uint32_t building, uint32_t areaNr) {
    void *b = dbGetObject(building);
    List *guards =
        SetObjectListAttr(OLF_PRIVATE_LIST | OLF_NORMAL | OLF_INCLUDE_NAME, Object_Guard);
    AskAll(b, REL_BUILDING_GUARDS, BuildObjectList);
    // A head node without a successor is the list's end mark, so the list is empty.
    if (!LIST_HEAD(guards)->succ) {
        RemoveList(guards);
        return 0;
    }
    char stem[TXT_LINE_MAX], file[TXT_LINE_MAX + 8], path[DSK_PATH_MAX];
    if (!lsGetStem(areaNr, stem, sizeof(stem)))
        DebugMsg(0, ModuleLand, "Area %u has no name to take a stem from", areaNr);
    snprintf(file, sizeof(file), "%s.gua", stem);
    dskBuildPathName(0, "data", file, path);
    uint32_t length = 0;
    uint8_t *bytes = static_cast<uint8_t *>(dskLoadSized(path, &length));

    // The order made here decides each guard's start point below.
    dbSortObjectList(&guards, dbStdCompareObjects);
    LSArea *a = dbGet<LSArea>(areaNr);
    uint32_t i = 0;
    for (ListNode *n = LIST_HEAD(guards); n->succ; n = n->succ, i++) {
        ObjectListNode *g = reinterpret_cast<ObjectListNode *>(n);
        // A guard of another area still advances i: if the sorted guards 0 and 2 patrol here and 1
        // does not, both start at index 4.
        if (GetP(b, REL_BUILDING_GUARDS, g->data) != areaNr) continue;
        // Guards start at the area's fifth or sixth start point, in turn.
        uint32_t start = i % 2 ? 5 : 4;
        // The plan is drawn at half the landscape's scale: a start point at 100, 60 becomes 54,
        // 30. A walk covers 2 landscape pixels a unit, hence one plan pixel, so Duration is used
        // below unscaled.
        uint16_t x = uint16_t(a->StartX[start] / 2 + 4), y = uint16_t(a->StartY[start] / 2);
        List *steps = CreateList();
        if (!steps) ErrorMsg(ErrNoMemory, ModuleLand, 6);
        // The result is not needed: without a record the list stays empty and nothing is drawn,
        // and a broken record is drawn as far as it was read.
        grdReadRoute(bytes, length, g->nr, steps);
        gfxMoveCursor(gc, x, y);
        for (ListNode *s = LIST_HEAD(steps); s->succ; s = s->succ) {
            GrdRouteStep *step = reinterpret_cast<GrdRouteStep *>(s);
            if (step->Type != ACTION_GO) continue;
            switch (step->Direction) {
            case 1:
                x = uint16_t(x - step->Duration);
                break;
            case 2:
                x = uint16_t(x + step->Duration);
                break;
            case 4:
                y = uint16_t(y - step->Duration);
                break;
            case 8:
                y = uint16_t(y + step->Duration);
                break;
            default:
                break;
            }
            gfxDraw(gc, x, y);
        }
        RemoveList(steps);
    }
    free(bytes);
    RemoveList(guards);
    return 1;
}
