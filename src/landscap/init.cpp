/*
 * Loads a building and switches between its areas. lsInitLandScape allocates the shared state ls,
 * reads each area's objects, relations and floor map, sorts the objects into one drawing list per
 * area, and enters the start area through lsInitActivArea. That call points the relation numbers,
 * the current list and the current floor map at one area, and the queries further down answer from
 * them. lsDoneActivArea hides what an area shows but keeps its data loaded, while lsDoneLandScape
 * gives everything back. Loot bags are kept as database objects tied to an area by a relation.
 */
#include "landscap/init.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/base.h"
#include "base/byteview.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/text.h"
#include "base/memory.h"
#include "data/datahooks.h"
#include "gameplay/gp_present.h"
#include "gfx/bob.h"
#include "gfx/gfx.h"
#include "landscap/hardware.h"
#include "landscap/living.h"
#include "landscap/spot.h"

// Null while no building is loaded. Some queries test for that and answer 0 or an empty list;
// entering an area and the loot bag functions need it set.
LandScape *ls;

// Each number is the ObjectBase of one area plus a fixed offset, so they fit only the area last
// given to lsSetRelations. A query about another area needs that call first.
uint32_t ConsistOfRelationID;
uint32_t hasLockRelationID;
uint32_t hasLootRelationID;
uint32_t hasRoomRelationID;

namespace {

// Where the loot bags and the escape car lie in the livings' sheet.
constexpr uint16_t BAG_SHEET_X = 0, BAG_SHEET_Y = 168;
constexpr uint16_t BAG_SIZE = 14;

LSArea *area(uint32_t nr) {
    return dbGet<LSArea>(nr);
}

// The list of the building's areas (relation 500002), in relation order.
List *buildingAreas(uint32_t building) {
    // The list has to be prepared before AskAll, because BuildObjectList is handed no list and
    // fills the one set up here. The caller owns the result and ends it with RemoveList.
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSArea);
    AskAll(dbGetObject(building), REL_BUILDING_AREAS, BuildObjectList);
    return list;
}

LSObject *bag(uint32_t nr) {
    return dbGet<LSObject>(nr);
}

void areaPath(uint32_t areaNr, const char *extension, char *out) {
    char name[TXT_LINE_MAX], file[TXT_LINE_MAX + 8];
    // The code below uses the name without another test, so it counts on DebugMsg with level 0 not
    // coming back.
    if (!dbGetObjectName(areaNr, name) || !name[0])
        DebugMsg(0, ModuleLand, "Area %u has no name", areaNr);
    snprintf(file, sizeof(file), "%s%s", name, extension);
    dskBuildPathName(0, "data", file, out);
}

// Like areaPath, but without the last character of the area's name, so areas whose names differ
// only there share one file: "House1" and "House2" both lead to "House" plus the extension.
void stemPath(uint32_t areaNr, const char *extension, char *out) {
    char stem[TXT_LINE_MAX], file[TXT_LINE_MAX + 8];
    if (!lsGetStem(areaNr, stem, sizeof(stem)))
        DebugMsg(0, ModuleLand, "Area %u has no name to take a stem from", areaNr);
    snprintf(file, sizeof(file), "%s%s", stem, extension);
    dskBuildPathName(0, "data", file, out);
}

bool inTypes(uint32_t type, const uint32_t *types, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (types[i] == type) return true;
    return false;
}

// 1 means that a belongs before b. Equal values give -1, so the result is never 0; sortObjectList
// puts equal rows in order with a second pass.
int32_t compareY(ObjectListNode *a, ObjectListNode *b) {
    return static_cast<LSObject *>(a->data)->Y < static_cast<LSObject *>(b->data)->Y ? 1 : -1;
}

int32_t compareX(ObjectListNode *a, ObjectListNode *b) {
    return static_cast<LSObject *>(b->data)->X < static_cast<LSObject *>(a->data)->X ? 1 : -1;
}

// Drawing goes in ascending y and, within equal y, in descending x.
void sortObjectList(List **list) {
    // First the whole list by y, then each run of equal y by x. Objects at (5,10), (3,20) and
    // (9,10) end up as (9,10), (5,10), (3,20).
    dbSortObjectList(list, compareY);
    ListNode *n = LIST_HEAD(*list);
    while (n->succ) {
        ListNode *last = n;
        uint16_t y = static_cast<LSObject *>(reinterpret_cast<ObjectListNode *>(n)->data)->Y;
        // The node that closes the list has no successor and carries no object, so
        // last->succ->succ is tested before the data of the next node is read.
        while (last->succ->succ &&
               static_cast<LSObject *>(reinterpret_cast<ObjectListNode *>(last->succ)->data)->Y ==
                   y)
            last = last->succ;
        // Taken before the run is sorted, since afterwards last need not be the end of the run any
        // more.
        ListNode *next = last->succ;
        if (last != n)
            dbSortPartOfList(*list, reinterpret_cast<ObjectListNode *>(n),
                             reinterpret_cast<ObjectListNode *>(last), compareX);
        n = next;
    }
}

// Stands in for a kind that is not in the database. All its sizes and offsets are 0, so
// lsCalcExactSize yields an empty rectangle at the object's own position and callers of lsGetItem
// need no null test.
const ItemRecord noItem = {};

} // namespace

// ---------------------------------------------------------------------------
// Areas

bool lsGetStem(uint32_t areaNr, char *out, size_t outSize) {
    char name[TXT_LINE_MAX];
    if (!dbGetObjectName(areaNr, name)) return false;
    size_t n = strlen(name);
    // One character is dropped, so a name needs at least two to leave a stem. The n - 1 characters
    // and the closing zero take n bytes: a name of 5 characters fits a buffer of 5. On failure out
    // is not written.
    if (n < 2 || n > outSize) return false;
    memcpy(out, name, n - 1);
    out[n - 1] = 0;
    return true;
}

// Every area has its own block of relation numbers, which lets all areas of a building stay loaded
// side by side. The relations are created here before lsInitObjectDB reads the area's .rel file.
void lsInitRelations(uint32_t areaNr) {
    uint32_t base = area(areaNr)->ObjectBase;
    for (RelationId r : {REL_AREA_CONSIST_OF, REL_AREA_HAS_LOCK, REL_AREA_HAS_ALARM,
                         REL_AREA_HAS_POWER, REL_AREA_HAS_LOOT, REL_AREA_HAS_ROOM})
        AddRelation(base + r);
}

void lsSetRelations(uint32_t areaNr) {
    uint32_t base = area(areaNr)->ObjectBase;
    ConsistOfRelationID = base + REL_AREA_CONSIST_OF;
    hasLockRelationID = base + REL_AREA_HAS_LOCK;
    hasAlarmRelationID = base + REL_AREA_HAS_ALARM;
    hasPowerRelationID = base + REL_AREA_HAS_POWER;
    hasLootRelationID = base + REL_AREA_HAS_LOOT;
    hasRoomRelationID = base + REL_AREA_HAS_ROOM;
}

void lsInitObjectDB(uint32_t building, uint32_t areaNr) {
    char path[DSK_PATH_MAX];
    areaPath(areaNr, ".dat", path);
    // The mode is changed for this one load and put back before the result is tested, so the
    // failure path leaves it restored too.
    dbSetLoadObjectsMode(0);
    uint32_t loaded = dbLoadAllObjects(path);
    dbSetLoadObjectsMode(1);
    if (!loaded) ErrorMsg(ErrDisk, ModuleLand, 4);
    areaPath(areaNr, ".rel", path);
    if (!LoadRelations(path)) ErrorMsg(ErrDisk, ModuleLand, 3);
}

// One file serves the whole building. The stem of any of its areas leads to it, provided that the
// area names differ only in their last character.
void lsLoadGlobalData(uint32_t building, uint32_t areaNr) {
    char path[DSK_PATH_MAX];
    stemPath(areaNr, ".gre", path);
    if (!LoadRelations(path)) ErrorMsg(ErrDisk, ModuleLand, 2);
}

void lsDoneObjectDB(uint32_t areaNr) {
    uint32_t base = area(areaNr)->ObjectBase;
    // Relations and objects of an area share the same number range from ObjectBase on, so the two
    // calls clear what belongs to this area and leave the others alone.
    RemRelations(base, LS_AREA_RANGE);
    dbDeleteAllObjects(base, LS_AREA_RANGE);
    RemRelations(0, 3);
    // These relations have no area base and serve the whole building. Removing and adding them
    // again leaves them present but empty for the next one.
    AddRelation(REL_LINKS);
    AddRelation(REL_LINK_VALUE);
    AddRelation(REL_STAIR_TARGET);
}

uint32_t lsGetCurrBuildingID() {
    return ls ? ls->BuildingId : 0;
}

uint32_t lsGetActivAreaID() {
    return ls ? ls->ActivAreaId : 0;
}

// Only the first entry of the relation counts. Without one the result is 0, and lsInitLandScape
// falls back to the first area. The list here is the shared ObjectList, not a private one, so it
// is not removed.
uint32_t lsGetStartArea() {
    SetObjectListAttr(0, Object_LSArea);
    AskAll(dbGetObject(lsGetCurrBuildingID()), REL_BUILDING_START_AREA, BuildObjectList);
    ListNode *first = LIST_HEAD(ObjectList);
    return first->succ ? reinterpret_cast<ObjectListNode *>(first)->nr : 0;
}

List *lsGetRoomsOfArea(uint32_t areaNr) {
    List *rooms = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSRoom);
    AskAll(dbGetObject(areaNr), area(areaNr)->ObjectBase + REL_AREA_HAS_ROOM, BuildObjectList);
    for (ListNode *n = LIST_HEAD(rooms); n->succ; n = n->succ) {
        LSRoom *room = dbAs<LSRoom>(reinterpret_cast<ObjectListNode *>(n)->data);
        // Coordinates are unsigned, so a room starting left of or above the area holds a value
        // such as 0xFFFE, which is -2 when read as signed. It is set to 0 in the room itself, so
        // the correction stays. The caller removes the list.
        if (int16_t(room->X) < 0) room->X = 0;
        if (int16_t(room->Y) < 0) room->Y = 0;
    }
    return rooms;
}

// ---------------------------------------------------------------------------
// The building

void lsInitLandScape(uint32_t building, uint8_t collisionMode, uint32_t flags) {
    // A second start without a done first drops the earlier building.
    if (ls) lsDoneLandScape();
    // The block has to start zeroed: lsRefreshObjectList looks through all list slots while most
    // are still unfilled, and lsDoneLandScape tells used slots from free ones by null.
    ls = static_cast<LandScape *>(HXAllocMem(sizeof(LandScape), 1));
    ls->BuildingId = building;
    ls->PendingDX = ls->PendingDY = 0;

    lsInitGfx();
    ls->ScrollStep = LS_SCROLL_STEP;
    ls->RefreshFlag = 0;
    lsSetCollMode(collisionMode);

    List *areas = buildingAreas(building);
    uint32_t count = GetNrOfNodes(areas);
    // Tested before anything is stored, because areaNrs and the per-area arrays in ls have room
    // for LS_MAX_AREAS entries. The list is removed first, since the message does not return.
    if (count > LS_MAX_AREAS) {
        char name[TXT_LINE_MAX];
        if (!dbGetObjectName(building, name)) snprintf(name, sizeof(name), "%u", building);
        RemoveList(areas);
        DebugMsg(0, ModuleLand, "Building %s has %u areas, at most %u fit", name, count,
                 LS_MAX_AREAS);
    }
    if (count == 0) {
        RemoveList(areas);
        DebugMsg(0, ModuleLand, "Building %u has no areas", building);
    }
    // Only the numbers are kept: a damaged file below ends the game with a
    // message, and the list would stay behind in the memory pool.
    uint32_t areaNrs[LS_MAX_AREAS], i = 0;
    for (ListNode *n = LIST_HEAD(areas); n->succ; n = n->succ)
        areaNrs[i++] = reinterpret_cast<ObjectListNode *>(n)->nr;
    RemoveList(areas);

    uint32_t last = 0;
    for (i = 0; i < count; i++) {
        uint32_t a = areaNrs[i];
        // The order matters: relations must exist before they are loaded, and lsRefreshObjectList
        // asks ConsistOfRelationID, which lsSetRelations has to point at this area first.
        // lsPatchObjects then works on the list just built.
        lsInitRelations(a);
        lsInitObjectDB(building, a);
        lsSetRelations(a);
        lsRefreshObjectList(a);
        // Kept before the objects are patched, which may end the game on a
        // damaged area: the list must be where lsDoneLandScape finds it.
        ls->ObjectLists[i] = ls->CurrObjectList;
        ls->ObjectListAreaId[i] = a;
        lsPatchObjects();
        last = a;
    }
    lsLoadGlobalData(building, last);

    lsInitSpots();
    uint32_t first = areaNrs[0];
    char stem[TXT_LINE_MAX], spots[TXT_LINE_MAX + 8];
    if (!lsGetStem(first, stem, sizeof(stem)))
        DebugMsg(0, ModuleLand, "Area %u has no name to take a stem from", first);
    snprintf(spots, sizeof(spots), "%s.spo", stem);
    lsLoadSpots(building, spots);

    ls->Rows = LS_ROWS;
    ls->Columns = LS_COLUMNS;
    ls->ActivAreaId = lsGetStartArea();
    if (!ls->ActivAreaId) ls->ActivAreaId = first;

    BobInitLists();
    ls->EscapeCarBob = BobInit(BAG_SIZE, BAG_SIZE);
    void *start = dbGetObject(ls->ActivAreaId);
    for (uint32_t b = DB_FIRST_BAG; b <= DB_LAST_BAG; b++) {
        bag(b)->BobNr = BobInit(BAG_SIZE, BAG_SIZE);
        // Takes bags still recorded in the start area out of it, so the lsRefreshAllLootBags at
        // the end of lsInitActivArea finds none to show there.
        UnSet(start, REL_BAG_IN_AREA, dbGetObject(b));
    }

    livInit(0, 0, 320, 128, LS_WIDTH, LS_HEIGHT, 8, ls->ActivAreaId);

    // The first door ground goes to (0, 32) of the 16-pixel sheet. The list has to exist before
    // lsInitActivArea, which may remove and replace it.
    ls->NextDoorBgX = 0;
    ls->NextDoorBgY = 32;
    ls->DoorBgRowHeight = 0;
    ls->CurrFloorMap = nullptr;
    ls->DoorBackgrounds = CreateList();

    for (i = 0; i < count; i++) {
        uint32_t a = areaNrs[i];
        ls->FloorMaps[i] = static_cast<FloorMap *>(HXAllocMem(sizeof(FloorMap), 1));
        ls->FloorAreaId[i] = a;
        char path[DSK_PATH_MAX];
        areaPath(a, ".lfd", path);
        uint32_t length = 0;
        // The buffer belongs to this loop and is freed before the result is tested, as the error
        // below does not return.
        uint8_t *bytes = static_cast<uint8_t *>(dskLoadSized(path, &length));
        uint32_t ok = lsReadFloorMap(bytes, length, ls->FloorMaps[i]);
        free(bytes);
        if (!ok) {
            DebugMsg(1, ModuleLand, "Floor map %s holds %u of %u bytes", path, length,
                     uint32_t(LS_SQUARES));
            ErrorMsg(ErrDisk, ModuleDsk, 3); // a short read, as the disk module reports it
        }
    }

    // Comes after the lists, floor maps, livings and door store are ready, because it uses all of
    // them. LS_NO_POS picks the area's first start position.
    lsInitActivArea(ls->ActivAreaId, LS_NO_POS, LS_NO_POS, nullptr);
    lsShowEscapeCar();
}

void lsDoneLandScape() {
    if (!ls) return;
    // The relation gives the areas in the order in which the slots were filled, so area i normally
    // belongs to slot i.
    List *areas = buildingAreas(ls->BuildingId);
    uint32_t i = 0;
    for (ListNode *n = LIST_HEAD(areas); n->succ && i < LS_MAX_AREAS; n = n->succ, i++) {
        lsDoneObjectDB(reinterpret_cast<ObjectListNode *>(n)->nr);
        if (ls->ObjectLists[i]) {
            RemoveList(ls->ObjectLists[i]);
            // Cleared so that the second loop below does not remove the same list again.
            ls->ObjectLists[i] = nullptr;
            ls->ObjectListAreaId[i] = 0;
        }
    }
    RemoveList(areas);
    // Lists of areas the relation no longer names (it changed while loaded).
    for (i = 0; i < LS_MAX_AREAS; i++)
        if (ls->ObjectLists[i]) RemoveList(ls->ObjectLists[i]);
    // It pointed at one of the lists just removed.
    ls->CurrObjectList = nullptr;

    livSetAllInvisible();
    livDone();

    for (uint32_t b = DB_FIRST_BAG; b <= DB_LAST_BAG; b++)
        if (LSObject *o = dbIf<LSObject>(dbGetObject(b))) BobDone(o->BobNr);
    BobDone(ls->EscapeCarBob);

    lsDoneSpots();
    lsCloseGfx();

    for (i = 0; i < LS_MAX_AREAS; i++)
        if (ls->FloorMaps[i]) HXFreeMem(ls->FloorMaps[i], sizeof(FloorMap));
    RemoveList(ls->DoorBackgrounds);
    HXFreeMem(ls, sizeof(LandScape));
    // From here on the guards in the query functions see that no building is loaded, and a second
    // lsDoneLandScape returns at once.
    ls = nullptr;
    ConsistOfRelationID = hasLockRelationID = hasLootRelationID = hasRoomRelationID = 0;
    hasAlarmRelationID = hasPowerRelationID = 0;
}

// Makes a loaded area the current one. Relation numbers, object list, window and floor map are
// switched before lsBuildScrollWindow draws, and ls->ActivAreaId must be set before the bags are
// refreshed, as they are looked up by it. The last argument is not used.
void lsInitActivArea(uint32_t areaNr, uint16_t x, uint16_t y, const char *) {
    LSArea *a = area(areaNr);
    ls->ActivAreaId = areaNr;
    lsSetRelations(areaNr);
    lsSetObjectRetrievalList(areaNr);

    // Each coordinate is replaced on its own, so a caller may give x and leave y to the area's
    // start position.
    if (x == LS_NO_POS) x = a->StartX[0];
    if (y == LS_NO_POS) y = a->StartY[0];
    lsSetVisibleWindow(x, y);
    livSetActivAreaId(areaNr);

    // Stays null when no map belongs to the area; lsTurnObject tests for that before marking a
    // square.
    ls->CurrFloorMap = nullptr;
    for (uint32_t i = 0; i < LS_MAX_AREAS; i++)
        if (ls->FloorMaps[i] && ls->FloorAreaId[i] == areaNr) ls->CurrFloorMap = ls->FloorMaps[i];

    // The door grounds live in the 16-pixel sheet: a new sheet wipes them,
    // so the store starts again with it.
    if (AnimRPInMem.collection != a->ObjCollSmall) {
        RemoveList(ls->DoorBackgrounds);
        ls->DoorBackgrounds = CreateList();
        ls->NextDoorBgX = 0;
        ls->NextDoorBgY = 32;
        ls->DoorBgRowHeight = 0;
    }
    // The sheets are loaded after the comparison above, which needs to see the collection of the
    // area being left, and before the window is built from them.
    gfxCollToMem(a->ObjCollSmall, &AnimRPInMem);
    gfxCollToMem(a->ObjCollMedium, &AddRPInMem);
    gfxCollToMem(a->ObjCollLarge, &LSObjectRPInMem);
    gfxCollToMem(a->FloorColl, &LSFloorRPInMem);

    lsBuildScrollWindow();
    lsRefreshAllLootBags();
}

// Frees nothing: lists, floor maps and relations stay loaded, so lsInitActivArea can come back to
// this area without reading files.
void lsDoneActivArea(uint32_t) {
    livSetAllInvisible();
    // The bags and the car lie in one area and leave the view with it; the
    // next area shows its own.
    for (uint32_t b = DB_FIRST_BAG; b <= DB_LAST_BAG; b++)
        BobInVis(bag(b)->BobNr);
    BobInVis(ls->EscapeCarBob);
}

// ---------------------------------------------------------------------------
// Object lists

void lsSetObjectRetrievalList(uint32_t areaNr) {
    // Switches only the list that the object queries read; the active area and the relation
    // numbers stay as they are. An area without a list leaves the current one in place.
    if (!ls) return;
    for (uint32_t i = 0; i < LS_MAX_AREAS; i++)
        if (ls->ObjectLists[i] && ls->ObjectListAreaId[i] == areaNr)
            ls->CurrObjectList = ls->ObjectLists[i];
}

// The area whose list is current, which may differ from the active area. Passing the number back
// to lsSetObjectRetrievalList returns to that list.
uint32_t lsGetCurrObjectRetrieval() {
    if (!ls || !ls->CurrObjectList) return 0;
    for (uint32_t i = 0; i < LS_MAX_AREAS; i++)
        if (ls->ObjectLists[i] == ls->CurrObjectList) return ls->ObjectListAreaId[i];
    return 0;
}

// Needs lsSetRelations for the same area beforehand, since it asks ConsistOfRelationID. The new
// list also becomes the current one. During loading no slot matches yet, and lsInitLandScape
// stores the list itself.
void lsRefreshObjectList(uint32_t areaNr) {
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSObject);
    AskAll(dbGetObject(areaNr), ConsistOfRelationID, BuildObjectList);
    sortObjectList(&list);
    // An area that has a list already gets the new one in its place.
    for (uint32_t i = 0; i < LS_MAX_AREAS; i++)
        if (ls->ObjectLists[i] && ls->ObjectListAreaId[i] == areaNr) {
            // Pointers to the old list or its nodes end here; the objects themselves are
            // untouched.
            RemoveList(ls->ObjectLists[i]);
            ls->ObjectLists[i] = list;
        }
    ls->CurrObjectList = list;
}

uint32_t lsGetObjectCount() {
    return ls && ls->CurrObjectList ? GetNrOfNodes(ls->CurrObjectList) : 0;
}

List *lsGetObjectsByList(uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                         uint8_t withAbsent, uint8_t withBags) {
    // The caller owns this list and gets an empty one, not null, when no building or list is
    // there.
    List *list = CreateList();
    if (!list) ErrorMsg(ErrNoMemory, ModuleLand, 1);
    if (!ls || !ls->CurrObjectList) return list;
    // Both ends count in lsIsInside: x 100 with width 16 reaches up to and including 116, so an
    // object whose left edge is 116 is still found.
    uint16_t x2 = uint16_t(x + width), y2 = uint16_t(y + height);
    for (ListNode *n = LIST_HEAD(ls->CurrObjectList); n->succ; n = n->succ) {
        ObjectListNode *entry = reinterpret_cast<ObjectListNode *>(n);
        LSObject *o = static_cast<LSObject *>(entry->data);
        // Design mode lists every kind, otherwise the listable bit decides. withAbsent lifts only
        // the Present test here; absent bags are left out below in any case.
        if (!(o->Status & LS_STATE_LISTABLE) && !(GamePlayMode & PlayModeDesign)) continue;
        if (!o->Present && !withAbsent) continue;
        if (!lsIsInside(o, x, y, x2, y2)) continue;
        ObjectListNode *node = dbAddObjectNode(list, o->Type, OLF_NORMAL | OLF_INCLUDE_NAME);
        node->nr = entry->nr;
        node->type = o->Type;
        node->data = o;
    }
    if (withBags) {
        // Only bags that lie in the area of the list: a bag on another floor
        // at the same place is not within reach.
        void *where = dbGetObject(lsGetCurrObjectRetrieval());
        for (uint32_t b = DB_FIRST_BAG; b <= DB_LAST_BAG; b++) {
            LSObject *o = bag(b);
            if (!o->Present || !lsIsInside(o, x, y, x2, y2)) continue;
            if (!AskP(where, REL_BAG_IN_AREA, o, NO_PARAMETER, 0)) continue;
            ObjectListNode *node =
                dbAddObjectNode(list, ITEM_LOOT_BAG, OLF_NORMAL | OLF_INCLUDE_NAME);
            node->nr = b;
            node->type = ITEM_LOOT_BAG;
            node->data = o;
        }
    }
    return list;
}

uint32_t lsIsLSObjectInActivArea(LSObject *object) {
    if (!ls) return 0;
    // Right only while ConsistOfRelationID belongs to the active area, as lsInitActivArea leaves
    // it.
    return AskP(dbGetObject(ls->ActivAreaId), ConsistOfRelationID, object, NO_PARAMETER, 0) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Objects

const ItemRecord *lsGetItem(const LSObject *object) {
    const ItemRecord *item = dbIf<ItemRecord>(dbGetObject(object->Type));
    return item ? item : &noItem;
}

void lsCalcExactSize(const LSObject *object, uint16_t *left, uint16_t *top, uint16_t *right,
                     uint16_t *bottom) {
    const ItemRecord *item = lsGetItem(object);
    // Bit 0 of the state marks a turned object, which has its own offsets and size. Pictures and
    // showcases go by LS_STATE_VARIANT instead. An object at X 50 with DX 3 and Width 20 reaches
    // from 53 to 73.
    bool turned = (object->Status & 0x01) != 0;
    if (object->Type == ITEM_PICTURE || object->Type == ITEM_SHOWCASE)
        turned = (object->Status & LS_STATE_VARIANT) != 0;
    uint16_t dx = turned ? item->TurnedDX : item->DX;
    uint16_t dy = turned ? item->TurnedDY : item->DY;
    uint16_t w = turned ? item->TurnedWidth : item->Width;
    uint16_t h = turned ? item->TurnedHeight : item->Height;
    *left = uint16_t(object->X + dx);
    *top = uint16_t(object->Y + dy);
    *right = uint16_t(*left + w);
    *bottom = uint16_t(*top + h);
}

uint8_t lsIsInside(const LSObject *object, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    uint16_t l, t, r, b;
    lsCalcExactSize(object, &l, &t, &r, &b);
    // Overlap is what remains when neither rectangle lies wholly beside, above or below the other.
    // Touching edges count: an object from 53 to 73 is hit by a range starting at 73, not by one
    // starting at 74.
    return !(x2 < l || r < x1 || y2 < t || b < y1);
}

void lsWalkThroughWindow(const LSObject *object, uint16_t x, uint16_t y, uint16_t *outX,
                         uint16_t *outY) {
    // Bit 0 decides the axis of the crossing; the other coordinate is kept. With the window at X
    // 100, a figure at x 90 comes out at 115 and one at x 110 at 85.
    if (object->Status & 0x01) {
        *outX = x < object->X ? uint16_t(x + 25) : uint16_t(x - 25);
        *outY = y;
    } else {
        *outX = x;
        *outY = y < object->Y ? uint16_t(y + 25) : uint16_t(y - 25);
    }
}

uint16_t lsGetObjectState(uint32_t object) {
    // Cuts off the upper 16 bits, where lsPatchObjects keeps a copy of the state at loading.
    return uint16_t(dbGet<LSObject>(object)->Status);
}

void lsSetObjectState(uint32_t object, uint8_t bit, uint8_t value) {
    LSObject *o = dbGet<LSObject>(object);
    // Time clocks keep their state whatever is asked. A bit above 31 is refused because shifting a
    // 32-bit value that far is undefined. Values other than 0 and 1 change nothing.
    if (o->Type == ITEM_TIME_CLOCK || bit > 31) return;
    if (value == 0) o->Status &= ~(1u << bit);
    if (value == 1) o->Status |= 1u << bit;
}

uint8_t lsTurnObject(LSObject *object, uint8_t present) {
    object->Present = present;
    if (object->Type == ITEM_MICROPHONE && ls && ls->CurrFloorMap) {
        uint16_t i = lsGetFloorIndex(object->X, object->Y);
        // lsGetFloorIndex does not check its range, so a position below the grid would give an
        // index behind the map. The mark goes into the map of the active area, which lsGetLoudness
        // relies on for microphones.
        if (i < LS_SQUARES) ls->CurrFloorMap->Square[i] |= LS_FLOOR_MICRO;
    }
    return 1;
}

// Runs once per area while the building loads, on the list that lsRefreshObjectList has just made
// current.
void lsPatchObjects() {
    if (ItemRecord *opening = dbIf<ItemRecord>(dbGetObject(ITEM_OPENING)))
        opening->GraphicIndex = 16;
    static const uint32_t unlocked[] = {9214, 9224, 9260};
    static const uint32_t unlockedAddOn[] = {9273, 9306};
    static const uint32_t unlisted[] = {9223, 9253, 9261, 9268};
    static const uint32_t unlistedAddOn[] = {9307};
    for (ListNode *n = LIST_HEAD(ls->CurrObjectList); n->succ; n = n->succ) {
        ObjectListNode *entry = reinterpret_cast<ObjectListNode *>(n);
        LSObject *o = static_cast<LSObject *>(entry->data);
        const ItemRecord *item = dbIf<ItemRecord>(dbGetObject(o->Type));
        if (!item)
            DebugMsg(0, ModuleLand, "Landscape object %u has no item kind %u", entry->nr, o->Type);
        // The size comes from the item kind, so a value loaded with the object is overwritten.
        o->Size = item->Size;
        uint32_t t = o->Type;
        if (inTypes(t, unlocked, 3) || (setup.addOn && inTypes(t, unlockedAddOn, 2)))
            o->Status |= LS_STATE_UNLOCKED;
        if (inTypes(t, unlisted, 4) || (setup.addOn && inTypes(t, unlistedAddOn, 1)))
            o->Status &= ~LS_STATE_LISTABLE;
        if (t == ITEM_STATUE) o->Status |= LS_STATE_LISTABLE;
        if (entry->nr == DB_STARTS_SWITCHED_OFF) o->Status |= LS_STATE_OFF;
        // Has to be the last step, so that the copy in the upper half includes the bits patched
        // above: a lower half of 0x0021 gives 0x00210021. Earlier upper bits are dropped.
        o->Status = (o->Status & 0xFFFF) | (o->Status << 16);
    }
}

uint8_t lsIsObjectADoor(const LSObject *o) {
    static const uint32_t doors[] = {9201, 9202, 9207, 9250};
    return inTypes(o->Type, doors, 4);
}

uint8_t lsIsObjectAWall(const LSObject *o) {
    static const uint32_t walls[] = {9208, 9209, 9253, 9261};
    static const uint32_t wallsAddOn[] = {9284, 9285, 9292, 9306};
    if (inTypes(o->Type, walls, 4)) return 1;
    if (!setup.addOn) return 0;
    return (o->Type >= 290 && o->Type <= 295) || inTypes(o->Type, wallsAddOn, 4);
}

uint8_t lsIsObjectAnAddOn(const LSObject *o) {
    static const uint32_t addOns[] = {9233, 9236, 9237, 9262, 9268};
    return inTypes(o->Type, addOns, 5);
}

uint8_t lsIsObjectSpecial(const LSObject *o) {
    // Without the add-on these numbers are not special, and lsIsObjectAStdObj then counts them as
    // standard objects.
    if (!setup.addOn) return 0;
    return o->Type == 9281 || (o->Type >= 9293 && o->Type <= 9300);
}

uint8_t lsIsObjectAStdObj(const LSObject *o) {
    // Standard is whatever no other test claims, so a new kind missing from the tables above ends
    // up here.
    return !lsIsObjectADoor(o) && !lsIsObjectAWall(o) && !lsIsObjectAnAddOn(o) &&
           !lsIsObjectSpecial(o);
}

uint16_t lsGetFloorIndex(uint16_t x, uint16_t y) {
    // Squares are counted row by row: column 3 of row 2 gives 2 * LS_COLUMNS + 3. All pixels of a
    // square share one index. Callers compare the result with LS_SQUARES before using it.
    return uint16_t((y / LS_SQUARE_SIZE) * LS_COLUMNS + x / LS_SQUARE_SIZE);
}

void lsSetCollMode(uint8_t mode) {
    if (ls) ls->CollMode = mode;
}

uint32_t lsReadFloorMap(const uint8_t *data, size_t size, FloorMap *map) {
    ByteView in(data, size);
    // Too few bytes leave the map untouched and return 0; bytes beyond LS_SQUARES are ignored.
    if (!in.has(LS_SQUARES)) return 0;
    for (uint16_t i = 0; i < LS_SQUARES; i++)
        map->Square[i] = in.u8();
    return 1;
}

// ---------------------------------------------------------------------------
// Loot bags

uint32_t lsAddLootBag(uint16_t x, uint16_t y, uint8_t n) {
    // n counts from 1, so n = 1 stands for DB_FIRST_BAG. The result is the bag's object number, or
    // 0 when n is out of range.
    if (n < 1 || n > DB_LAST_BAG - DB_FIRST_BAG + 1) return 0;
    uint32_t nr = DB_FIRST_BAG - 1 + n;
    LSObject *o = bag(nr);
    o->Present = 1;
    void *where = dbGetObject(ls->ActivAreaId);
    // A bag already lying in the active area keeps its place; the new x and y are ignored.
    if (AskP(where, REL_BAG_IN_AREA, o, NO_PARAMETER, 0)) return nr;
    o->X = x;
    o->Y = y;
    // The bag's picture lies in the livings' sheet, so livPrepareAnims comes before BobSet here
    // and in lsRefreshAllLootBags.
    livPrepareAnims();
    BobSet(o->BobNr, x, y, BAG_SHEET_X, BAG_SHEET_Y);
    BobVis(o->BobNr);
    SetP(where, REL_BAG_IN_AREA, o, NO_PARAMETER);
    return nr;
}

// Expects the object number returned by lsAddLootBag, not the bag's count n, and the bag must lie
// in the active area for the relation to be removed.
void lsRemLootBag(uint32_t nr) {
    LSObject *o = bag(nr);
    o->Present = 0;
    BobInVis(o->BobNr);
    UnSet(dbGetObject(ls->ActivAreaId), REL_BAG_IN_AREA, o);
}

void lsRefreshAllLootBags() {
    livPrepareAnims();
    void *where = dbGetObject(ls->ActivAreaId);
    for (uint32_t b = DB_FIRST_BAG; b <= DB_LAST_BAG; b++) {
        LSObject *o = bag(b);
        // Only shows bags and hides none; those of the area left before were hidden by
        // lsDoneActivArea.
        if (!o->Present || !AskP(where, REL_BAG_IN_AREA, o, NO_PARAMETER, 0)) continue;
        BobSet(o->BobNr, o->X, o->Y, BAG_SHEET_X, BAG_SHEET_Y);
        BobVis(o->BobNr);
    }
}

// ---------------------------------------------------------------------------

void lsRegister() {
    // The hooks may be set before a building is loaded, when lsGetCurrBuildingID answers 0. The
    // loot relation is handed over as a function, not as a number, because lsSetRelations changes
    // it with the area.
    hxRuleHooks.GetLoudness = lsGetLoudness;
    hxRuleHooks.WhereIs = livWhereIs;
    hxRuleHooks.GetXPos = livGetXPos;
    hxRuleHooks.GetYPos = livGetYPos;
    hxRuleHooks.IsPositionInViewDirection = livIsPositionInViewDirection;
    hxRuleHooks.GetCurrBuildingID = lsGetCurrBuildingID;
    // The presentations of an object's loot read its values from the area's relation.
    prHooks.LootRelationID = [] { return hasLootRelationID; };
}
