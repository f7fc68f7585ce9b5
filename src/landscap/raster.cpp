/*
 * Draws the floor plan of an area into l_gc, scaling landscape points through lsPlanScale and
 * lsPlanPoint. lsShowRaster gathers the area's objects from the store and draws the share that the
 * level allows, and lsShowAllConnections lays the wires of one device over that plan. Two flags
 * remember which kind of wiring was drawn and decide whether the plan is drawn afresh first. The
 * successor and predecessor functions step through an object list from one listable object to the
 * next.
 */
#include "landscap/raster.h"

#include <algorithm>

#include "base/text.h"
#include "data/dataappl.h"
#include "data/datahooks.h"
#include "gameplay/gp_dialog.h"
#include "gfx/gfx.h"
#include "landscap/init.h"

namespace {

constexpr uint8_t PLAN_UNKNOWN_COLOUR = 10;

// Set once wiring of the kind has been drawn; they stay set for the run.
bool alarmWiringDrawn, powerWiringDrawn;

// These types are drawn in the first pass of lsShowRaster, so that other objects lie on top of
// them.
bool isPlanWall(const LSObject *o) {
    return o->Type == 9208 || o->Type == 9209 || o->Type == 9253;
}

LSArea *area(uint32_t nr) {
    return dbGet<LSArea>(nr);
}

// An entry that yields no landscape object counts as not listable, so stepping passes over it.
bool listable(ObjectListNode *entry) {
    LSObject *o = dbIf<LSObject>(entry->data);
    return o && (o->Status & LS_STATE_LISTABLE);
}

} // namespace

uint16_t lsPlanScale(const LSArea *a) {
    // The scale counts quarters and the tighter side decides. 640 x 256 gives 320 / 160 = 2 and
    // 140 / 64 = 2, so half size; 320 x 128 gives 4, full size. A side under 4 is left out, as it
    // would divide by zero.
    uint32_t qw = a->Width / 4, qh = a->Height / 4;
    if (!qw && !qh) return 2; // no size to fit: the scale of a full area
    uint32_t s = 0xFFFF;
    if (qw) s = std::min<uint32_t>(s, 320 / qw);
    if (qh) s = std::min<uint32_t>(s, 140 / qh);
    return uint16_t(s);
}

uint16_t lsPlanPoint(uint16_t scale, uint16_t v) {
    // The product is cut to 16 bits before the shift, so scale times point has to stay below
    // 65536. At scale 2, point 639 becomes 1278 >> 2 = 319.
    return uint16_t(uint16_t(scale * v) >> 2);
}

void lsResetRasterWiring() {
    alarmWiringDrawn = powerWiringDrawn = false;
}

void lsFadeRasterObject(uint32_t areaNr, LSObject *o, uint8_t useColour) {
    uint16_t s = lsPlanScale(area(areaNr));
    uint16_t l, t, r, b;
    lsCalcExactSize(o, &l, &t, &r, &b);
    l = lsPlanPoint(s, l);
    t = lsPlanPoint(s, t);
    // Keeps the right and bottom edges at least 3 beyond the left and top, so a small object
    // doesn't shrink to nothing on the plan.
    r = std::max<uint16_t>(lsPlanPoint(s, r), uint16_t(l + 3));
    b = std::max<uint16_t>(lsPlanPoint(s, b), uint16_t(t + 3));
    uint8_t c = useColour ? lsGetItem(o)->ColorNr : PLAN_UNKNOWN_COLOUR;
    gfxSetPens(l_gc, c, c, c);
    gfxRectFill(l_gc, l, t, r, b);
}

void lsShowRaster(uint32_t areaNr, uint8_t level) {
    gfxShow(LS_PLAN_PICTURE, GFX_SHOW_OPAQUE | GFX_SHOW_NO_SAVE, 0, -1, -1);
    // AskAll fills this list through BuildObjectList; the list belongs to this function and is
    // removed on both ways out.
    List *objects = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSObject);
    // The area's own relation: the plan is drawn for any loaded area.
    AskAll(dbGetObject(areaNr), area(areaNr)->ObjectBase + REL_AREA_CONSIST_OF, BuildObjectList);
    uint32_t count = GetNrOfNodes(objects);
    if (!count) {
        RemoveList(objects);
        Say(TXT_STATUS, 0, 7, "KEIN_GRUNDRISS");
        return;
    }
    // Level 255 shows all objects and 0 none: with 40 objects, level 128 gives 5120 / 255 = 20.
    uint32_t shown = count * level / 255;
    // Both passes count every entry, walls or not, so they cover the same first objects of the
    // list.
    for (int pass = 0; pass < 2; pass++) {
        uint32_t i = 0;
        for (ListNode *n = LIST_HEAD(objects); n->succ && i < shown; n = n->succ, i++) {
            LSObject *o = static_cast<LSObject *>(reinterpret_cast<ObjectListNode *>(n)->data);
            if (isPlanWall(o) == (pass == 0)) lsFadeRasterObject(areaNr, o, 1);
        }
    }
    RemoveList(objects);
}

void lsShowAllConnections(uint32_t areaNr, ObjectListNode *entry, uint8_t level) {
    LSObject *device = dbIf<LSObject>(entry ? entry->data : nullptr);
    if (!device) return;
    uint32_t relation;
    bool *drawn;
    if (device->Type >= 9210 && device->Type <= 9212) {
        relation = hasAlarmRelationID;
        drawn = &alarmWiringDrawn;
    } else if (device->Type == ITEM_POWER_SWITCH) {
        relation = hasPowerRelationID;
        drawn = &powerWiringDrawn;
    } else {
        return;
    }
    // The first wiring of a kind goes onto the plan already on screen. Later ones redraw the plan,
    // which clears the wires drawn before.
    if (*drawn) lsShowRaster(areaNr, level);
    *drawn = true;
    if (!relation) return;

    List *tied = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSObject);
    AskAll(device, relation, BuildObjectList);
    uint16_t s = lsPlanScale(area(areaNr));
    // The wire starts at the middle of the device's box: X 100 with a box from 4 to 20 gives 112,
    // drawn at 56 in scale 2.
    uint16_t sx = lsPlanPoint(
        s, uint16_t(device->X + device->BoxLeft + (device->BoxRight - device->BoxLeft) / 2));
    uint16_t sy = lsPlanPoint(
        s, uint16_t(device->Y + device->BoxTop + (device->BoxBottom - device->BoxTop) / 2));
    uint8_t colour = lsGetItem(device)->ColorNr;
    for (ListNode *n = LIST_HEAD(tied); n->succ; n = n->succ) {
        LSObject *o = static_cast<LSObject *>(reinterpret_cast<ObjectListNode *>(n)->data);
        uint16_t l, t, r, b;
        lsCalcExactSize(o, &l, &t, &r, &b);
        uint16_t cx = lsPlanPoint(s, uint16_t(l + (r - l) / 2));
        uint16_t cy = lsPlanPoint(s, uint16_t(t + (b - t) / 2));
        gfxSetPens(l_gc, colour, 255, 255);
        // Each wire runs level to the object's column, then straight up or down to its middle,
        // where a small square marks the end.
        gfxMoveCursor(l_gc, sx, sy);
        gfxDraw(l_gc, cx, sy);
        gfxDraw(l_gc, cx, cy);
        gfxSetPens(l_gc, 0, 0, colour);
        gfxRectFill(l_gc, uint16_t(cx - 1), uint16_t(cy - 1), uint16_t(cx + 2), uint16_t(cy + 2));
    }
    RemoveList(tied);
}

// Returns the entry itself when no listable one follows, so a caller sees the end by getting the
// same pointer back. The closing node has a null succ and is not examined.
ObjectListNode *lsGetSuccObject(ObjectListNode *entry) {
    for (ListNode *n = entry->Link.succ; n && n->succ; n = n->succ)
        if (listable(reinterpret_cast<ObjectListNode *>(n)))
            return reinterpret_cast<ObjectListNode *>(n);
    return entry;
}

ObjectListNode *lsGetPredObject(ObjectListNode *entry) {
    // The head of the list has a null pred, which ends the walk before it is taken for an entry.
    for (ListNode *n = entry->Link.pred; n && n->pred; n = n->pred)
        if (listable(reinterpret_cast<ObjectListNode *>(n)))
            return reinterpret_cast<ObjectListNode *>(n);
    return entry;
}
