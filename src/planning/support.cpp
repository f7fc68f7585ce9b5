/*
 * Finds what a person faces by turning his position and view direction into a small rectangle, and
 * moves loot bags on and off the floors. A bag's state is spread over Planing_Loot, its own
 * record, its relation to an area and, for the area on screen, the landscape. Putting a bag down
 * pushes its earlier place on a stack that taking back pops, so undoing has to run in exact
 * reverse order. The check for the car winds the whole plan forward through plSync and back again,
 * switching the active handler on the way.
 */
#include "planning/support.h"

#include <cstdlib>

#include "data/datacalc.h"
#include "data/dataappl.h"
#include "data/relation.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "planning/prepare.h"
#include "planning/status.h"
#include "planning/sync.h"

namespace {

// An index out of range gives the first person's name instead of reading past the array.
const char *nameOf(uint32_t person) {
    return Planing_Name[person < PLAN_MAX_PERSONS ? person : 0];
}

// The rectangle in front of a person facing each way: x, y offsets, width,
// height.
struct Front {
    int16_t dx, dy;
    uint16_t w, h;
};
// Indexed by view direction, so the rows must keep that order. A person at 100, 80 facing right
// gives 109, 82 with a size of 14 by 12.
const Front objectFront[4] = {
    {2, -9, 12, 14}, // up
    {2, 9, 12, 14},  // down
    {9, 2, 14, 12},  // right
    {-9, 2, 14, 12}, // left
};
const Front guardFront[4] = {
    {0, -9, 14, 14},
    {0, 9, 14, 14},
    {9, 0, 14, 14},
    {-9, 0, 14, 14},
};

uint32_t itemType(uint32_t object) {
    LSObject *o = dbIs<LSObject>(object);
    return o ? o->Type : 0;
}

} // namespace

List *plGetObjectsList(uint32_t person, uint8_t withBags) {
    const char *name = nameOf(person);
    uint8_t view = livGetViewDirection(name);
    if (view > LIV_LEFT) return nullptr;
    const Front &f = objectFront[view];
    // The retrieval list is shared state: it is pointed at the person's own area for this one
    // query, then set back if there was one before.
    uint32_t before = lsGetCurrObjectRetrieval();
    lsSetObjectRetrievalList(livWhereIs(name));
    List *list = lsGetObjectsByList(uint16_t(livGetXPos(name) + f.dx),
                                    uint16_t(livGetYPos(name) + f.dy), f.w, f.h, 1, withBags);
    if (before) lsSetObjectRetrievalList(before);
    return list;
}

uint32_t plInsertGuard(List *list, uint32_t person, uint32_t guard) {
    const char *name = nameOf(person);
    uint8_t view = livGetViewDirection(name);
    if (view > LIV_LEFT) return 1;
    // For a burglar's index the subtraction wraps to a huge number, which the range test below
    // turns away: with two burglars, index 1 gives 4294967295. Such a call returns 0, just like a
    // guard handled normally.
    uint32_t g = guard - BurglarsNr;
    if (guard >= PersonsNr || g >= PLAN_MAX_GUARDS) return 0;
    const Front &f = guardFront[view];
    // g + 5 is the same number that the guard's living carries in its name, Police_5 for guard 0.
    hxInsertGuard(list, Planing_GuardRoomList[g], uint16_t(livGetXPos(name) + f.dx),
                  uint16_t(livGetYPos(name) + f.dy), f.w, f.h, plPersonId(guard), uint8_t(g + 5),
                  livWhereIs(name));
    return 0;
}

bool plObjectInReach(uint32_t person, uint32_t object) {
    List *list = plGetObjectsList(person, 1);
    if (!list) return false;
    ListGuard guard(list);
    // Guards join the same list, so the object asked for may be a guard as well as a landscape
    // object or a bag.
    for (uint32_t g = BurglarsNr; g < PersonsNr; g++)
        plInsertGuard(list, person, g);
    return LIST_HEAD(list)->succ && dbHasObjectNode(list, object);
}

void plWork(uint32_t person) {
    // Right comes before left in the view directions but has the higher animation number, hence 7
    // before 6.
    static const uint8_t work[4] = {4, 5, 7, 6}; // up, down, right, left
    const char *name = nameOf(person);
    uint8_t view = livGetViewDirection(name);
    if (view <= LIV_LEFT) livAnimate(name, work[view], 0, 0);
}

// The directions and the step of 2 pixels match walkStep in the synchronisation; if they differed,
// a replayed walk would end somewhere else than the planned one. A combined value such as 5 is
// refused with 2.
uint32_t plMove(uint32_t person, uint32_t direction) {
    const char *name = nameOf(person);
    switch (direction) {
    case 1:
        livAnimate(name, LIV_LEFT, -2, 0);
        return 0;
    case 2:
        livAnimate(name, LIV_RIGHT, 2, 0);
        return 0;
    case 4:
        livAnimate(name, LIV_UP, 0, -2);
        return 0;
    case 8:
        livAnimate(name, LIV_DOWN, 0, 2);
        return 0;
    default:
        return 2;
    }
}

uint32_t plIgnoreLock(uint32_t object) {
    switch (itemType(object)) {
    case ITEM_ALARM_PANEL:
        return PLAN_SWITCH_ALARM_9210;
    case ITEM_ALARM_SYSTEM:
        return PLAN_SWITCH_ALARM_9211;
    case ITEM_COUNTDOWN_ALARM:
        return PLAN_SWITCH_ALARM_9212;
    case ITEM_POWER_SWITCH:
        return PLAN_SWITCH_POWER;
    default:
        return PLAN_SWITCH_NONE;
    }
}

bool plIsStair(uint32_t object) {
    return itemType(object) == ITEM_STAIR;
}

void plCorrectOpened(LSObject *object, uint8_t open) {
    if (!object || !lsIsObjectADoor(object)) return;
    // The picture number is the reverse of open: 0 is drawn for an open door, 1 for a shut one.
    lsTurnObject(object, open ? 0 : 1);
    livRefreshAll();
}

uint32_t plGetNextLoot() {
    for (uint32_t n = 0; n < PLAN_BAGS; n++) {
        // The lowest free slot wins: with 9701 and 9702 on the floor, n is 2 and bag 9703 is put
        // down.
        if (Planing_Loot[n]) continue;
        const char *name = nameOf(CurrentPerson);
        plPlaceBag(DB_FIRST_BAG + n, livWhereIs(name), livGetXPos(name),
                   uint16_t(livGetYPos(name) + PLAN_BAG_DY));
        return DB_FIRST_BAG + n;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Bags on the floor

namespace {

// The places bags had before they were put down, latest last. Bags are put
// down by drops, and a plan holds far fewer drops than this.
struct BagPlace {
    uint16_t bag, x, y;
};
constexpr uint32_t BAG_PLACES_MAX = PLAN_MEMORY_LIMIT / 24;
BagPlace bagPlaces[BAG_PLACES_MAX];
uint32_t bagPlaceCount;

// Accepting only the eight bag numbers keeps bag - DB_FIRST_BAG a valid index into Planing_Loot
// for lay and lift.
LSObject *bagRecord(uint32_t bag) {
    return bag >= DB_FIRST_BAG && bag <= DB_LAST_BAG ? dbIs<LSObject>(bag) : nullptr;
}

bool shown(uint32_t area) {
    return ls && area == lsGetActivAreaID();
}

void lay(LSObject *o, uint32_t bag, uint32_t area, uint16_t x, uint16_t y) {
    Planing_Loot[bag - DB_FIRST_BAG] = 1;
    if (shown(area)) {
        // The landscape keeps a bag that lies in the area where it is.
        UnSet(dbGetObject(area), REL_BAG_IN_AREA, o);
        // Adding counts bags from 1, so 9703 is passed as 3, while lsRemLootBag takes the full
        // object number.
        lsAddLootBag(x, y, uint8_t(bag - DB_FIRST_BAG + 1));
        return;
    }
    o->Present = 1;
    o->X = x;
    o->Y = y;
    if (void *where = dbGetObject(area)) SetP(where, REL_BAG_IN_AREA, o, NO_PARAMETER);
}

void lift(LSObject *o, uint32_t bag, uint32_t area) {
    Planing_Loot[bag - DB_FIRST_BAG] = 0;
    if (shown(area)) {
        lsRemLootBag(bag);
        return;
    }
    // X and Y are left alone here, because plRelayBag puts the bag down again from them.
    o->Present = 0;
    if (void *where = dbGetObject(area)) UnSet(where, REL_BAG_IN_AREA, o);
}

} // namespace

bool plBagLiesIn(uint32_t bag, uint32_t area) {
    LSObject *o = bagRecord(bag);
    void *where = dbGetObject(area);
    return o && where && o->Present && AskP(where, REL_BAG_IN_AREA, o, NO_PARAMETER, 0);
}

void plPlaceBag(uint32_t bag, uint32_t area, uint16_t x, uint16_t y) {
    LSObject *o = bagRecord(bag);
    // A bag already lying there is not pushed a second time, so several drops into one bag leave a
    // single place to pop.
    if (!o || plBagLiesIn(bag, area)) return;
    // The push has to come before lay, which may overwrite X and Y with the new place.
    if (bagPlaceCount < BAG_PLACES_MAX) bagPlaces[bagPlaceCount++] = {uint16_t(bag), o->X, o->Y};
    lay(o, bag, area, x, y);
}

void plUnplaceBag(uint32_t bag, uint32_t area) {
    LSObject *o = bagRecord(bag);
    if (!o) return;
    lift(o, bag, area);
    // Winding back pops the places in the order they were pushed.
    if (bagPlaceCount && bagPlaces[bagPlaceCount - 1].bag == bag) {
        bagPlaceCount--;
        o->X = bagPlaces[bagPlaceCount].x;
        o->Y = bagPlaces[bagPlaceCount].y;
    }
}

void plLiftBag(uint32_t bag, uint32_t area) {
    if (LSObject *o = bagRecord(bag)) lift(o, bag, area);
}

void plRelayBag(uint32_t bag, uint32_t area) {
    LSObject *o = bagRecord(bag);
    if (o && !plBagLiesIn(bag, area)) lay(o, bag, area, o->X, o->Y);
}

void plForgetBagPlaces() {
    bagPlaceCount = 0;
}

bool plLivingsPosAtCar(uint32_t building) {
    BuildingRecord *b = dbGet<BuildingRecord>(building);
    uint32_t first = plStartArea(building);
    // The distance is measured from a point 8 pixels into the car on each axis: CarXPos 100 gives
    // 108, so nearX holds from 92 to 124.
    int32_t cx = int32_t(b->CarXPos) + 8, cy = int32_t(b->CarYPos) + 8;
    for (uint32_t i = 0; i < BurglarsNr; i++) {
        const char *name = nameOf(i);
        if (livWhereIs(name) != first) return false;
        bool nearX = uint32_t(abs(int32_t(livGetXPos(name)) - cx)) <= PLAN_CAR_REACH;
        bool nearY = uint32_t(abs(int32_t(livGetYPos(name)) - cy)) <= PLAN_CAR_REACH;
        if (!nearX && !nearY) return false;
    }
    return true;
}

bool plAllInCar(uint32_t building) {
    uint32_t longest = 0, length = 0;
    for (uint32_t i = 0; i < BurglarsNr; i++) {
        SetActivHandler(plSys, plPersonId(i));
        uint32_t l = GetMaxTimer(plSys);
        // Equal lengths keep the lower index, so the current person may share the longest plan
        // without being the one chosen.
        if (i == 0 || l > length) {
            longest = i;
            length = l;
        }
    }
    // The loop has left the last burglar's handler active; CurrentTimer below must read the
    // current person's.
    SetActivHandler(plSys, plPersonId(CurrentPerson));
    if (longest == CurrentPerson) return plLivingsPosAtCar(building);

    // Everybody to the end of the longest plan, a look, and back to where
    // the current person stands (which is his plan's end while planning).
    uint32_t now = CurrentTimer(plSys);
    if (length <= now) return plLivingsPosAtCar(building);
    plMessage("PERSON_NOTES", PLAN_MSG_BACKGROUND);
    SetActivHandler(plSys, plPersonId(longest));
    // With now at 90 and length at 150, this steps 60 units forward and the second call 60 back to
    // 90. The positions have to be checked between the two.
    plSync(PLAN_SYNC_POSE, length, length - now, 1);
    bool atCar = plLivingsPosAtCar(building);
    SetActivHandler(plSys, plPersonId(CurrentPerson));
    plMessage("PERSON_NOTES", PLAN_MSG_BACKGROUND);
    plSync(PLAN_SYNC_POSE, now, length - now, 0);
    return atCar;
}

namespace {
// Kept outside the function because the callback is handed no context of its own; plHoldsLoot
// clears it before each count.
uint32_t lootFound;
void countLoot(void *) {
    lootFound++;
}
} // namespace

bool plHoldsLoot(void *container, RelationId lootRelation) {
    lootFound = 0;
    AskAll(container, lootRelation, countLoot);
    return lootFound > 0;
}
