// The loaded building: its areas (at most three floors), each a map of
// 20 x 8 floor squares with the objects standing on it, the relations that
// tie objects to alarm and power systems, locks, loot and rooms, the eight
// loot bags and the escape car. Loading a building puts the objects and
// relations of its areas into the object store; dropping it takes them out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/list.h"
#include "data/dataappl.h"

constexpr uint16_t LS_WIDTH = 640; // the landscape buffer
constexpr uint16_t LS_HEIGHT = 256;
constexpr uint8_t LS_ROWS = 8; // floor squares of every area
constexpr uint8_t LS_COLUMNS = 20;
constexpr uint16_t LS_SQUARES = LS_ROWS * LS_COLUMNS;
constexpr uint16_t LS_SQUARE_SIZE = 32;
constexpr uint32_t LS_MAX_AREAS = 3;
constexpr uint8_t LS_SCROLL_STEP = 2;
constexpr uint16_t LS_NO_POS = 0xFFFF;            // "take the default" for x and y arguments
constexpr uint16_t LS_OWN_POS = uint16_t(-30000); // lsShowOneObject: the object's own place
constexpr uint32_t LS_AREA_RANGE = 10000; // an area's objects and relations: (base, base + 10000]

// Bits of a floor square.
constexpr uint8_t LS_FLOOR_TILE = 0x0F;
constexpr uint8_t LS_FLOOR_NONE = 0x20; // no floor: colour 0 instead of a tile
constexpr uint8_t LS_FLOOR_MICRO = 0x40;

// Status bits of a landscape object.
constexpr uint32_t LS_STATE_VARIANT = 0x03; // added to the graphic index; bit 0 turns the box
constexpr uint32_t LS_STATE_OPEN = 0x02;
constexpr uint32_t LS_STATE_UNLOCKED = 0x04;
constexpr uint32_t LS_STATE_SHOWS_LOOT = 0x08;
constexpr uint32_t LS_STATE_LISTABLE = 0x10;
constexpr uint32_t LS_STATE_IN_WORK = 0x20;
constexpr uint32_t LS_STATE_OFF = 0x40;

// Flags of a landscape object.
constexpr uint8_t LS_FLAG_PROTECTED = 0x01; // touching it raises the alarm
constexpr uint8_t LS_FLAG_POWERED = 0x02;

struct FloorMap {
    uint8_t Square[LS_SQUARES]; // row by row: square (c, r) is byte r * 20 + c
};

// The ground under a door or special, kept in the 16-pixel sheet so that
// the object can be taken off the landscape again.
struct DoorBackground {
    ListNode Link;
    LSObject *Object;
    int16_t X, Y; // where in AnimRPInMem
};

struct LandScape {
    uint32_t BuildingId;
    uint32_t ActivAreaId;
    uint8_t ScrollStep;
    uint16_t WindowX, WindowY;       // top left of the 320 x 128 window in the landscape
    uint16_t LivingOffX, LivingOffY; // the active living minus the window
    uint8_t Rows, Columns;
    uint8_t CollMode;
    char ActivLiving[256];
    FloorMap *CurrFloorMap;
    FloorMap *FloorMaps[LS_MAX_AREAS];
    uint32_t FloorAreaId[LS_MAX_AREAS];
    List *CurrObjectList;
    List *ObjectLists[LS_MAX_AREAS];
    uint32_t ObjectListAreaId[LS_MAX_AREAS];
    List *DoorBackgrounds;
    int16_t PendingDX, PendingDY;
    uint16_t EscapeCarBob;
    uint16_t NextDoorBgX, NextDoorBgY;
    uint8_t RefreshFlag; // 64 while single objects are redrawn over the finished landscape
    // The door-ground store is laid out in rows as tall as their tallest block.
    uint16_t DoorBgRowHeight;
};
extern LandScape *ls;

// The active area's relations (the area's relation base plus 3, 4, 7 and 10);
// the alarm and power ones are those of data/datahooks.h.
extern uint32_t ConsistOfRelationID;
extern uint32_t hasLockRelationID;
extern uint32_t hasLootRelationID;
extern uint32_t hasRoomRelationID;

// Loading and areas.
void lsInitLandScape(uint32_t building, uint8_t collisionMode, uint32_t flags);
void lsDoneLandScape();
void lsInitActivArea(uint32_t area, uint16_t x, uint16_t y, const char *name);
void lsDoneActivArea(uint32_t area);
void lsInitRelations(uint32_t area);
void lsSetRelations(uint32_t area);
void lsInitObjectDB(uint32_t building, uint32_t area);
void lsLoadGlobalData(uint32_t building, uint32_t area);
void lsDoneObjectDB(uint32_t area);
uint32_t lsGetCurrBuildingID();
uint32_t lsGetActivAreaID();
uint32_t lsGetStartArea();
List *lsGetRoomsOfArea(uint32_t area);
// The file stem of a building: its area's name without the last character.
// False when the area has no name or the stem does not fit.
bool lsGetStem(uint32_t area, char *out, size_t outSize);

// Object lists.
void lsSetObjectRetrievalList(uint32_t area);
uint32_t lsGetCurrObjectRetrieval();
void lsRefreshObjectList(uint32_t area);
uint32_t lsGetObjectCount();
List *lsGetObjectsByList(uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                         uint8_t withAbsent, uint8_t withBags);
uint32_t lsIsLSObjectInActivArea(LSObject *object);

// Objects.
const ItemRecord *lsGetItem(const LSObject *object); // a zero record for a missing kind
void lsCalcExactSize(const LSObject *object, uint16_t *left, uint16_t *top, uint16_t *right,
                     uint16_t *bottom);
uint8_t lsIsInside(const LSObject *object, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void lsWalkThroughWindow(const LSObject *object, uint16_t x, uint16_t y, uint16_t *outX,
                         uint16_t *outY);
uint16_t lsGetObjectState(uint32_t object);
void lsSetObjectState(uint32_t object, uint8_t bit, uint8_t value);
uint8_t lsTurnObject(LSObject *object, uint8_t present);
void lsPatchObjects();
uint8_t lsIsObjectADoor(const LSObject *object);
uint8_t lsIsObjectAWall(const LSObject *object);
uint8_t lsIsObjectAStdObj(const LSObject *object);
uint8_t lsIsObjectSpecial(const LSObject *object);
uint8_t lsIsObjectAnAddOn(const LSObject *object);
uint16_t lsGetFloorIndex(uint16_t x, uint16_t y);
void lsSetCollMode(uint8_t mode);

// Loot bags.
uint32_t lsAddLootBag(uint16_t x, uint16_t y, uint8_t n);
void lsRemLootBag(uint32_t bag);
void lsRefreshAllLootBags();

// A floor map from the bytes of an .lfd file: 1 when they hold the whole
// map (the bytes after the 160th are not read), 0 when they are short.
uint32_t lsReadFloorMap(const uint8_t *data, size_t size, FloorMap *map);

// Plugs the landscape and the livings into the rules' hooks; called once by
// the program's start-up.
void lsRegister();
